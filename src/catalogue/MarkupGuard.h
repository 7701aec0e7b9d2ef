#ifndef VANTIS_MARKUP_GUARD_H
#define VANTIS_MARKUP_GUARD_H

#include <cstddef>
#include <cstdint>

// The ceilings a catalogue document must stay under while it is read. A
// gzip file a few megabytes long can expand to gigabytes, and the XML
// parser holds a whole markup unit in memory before it hands it on, and a
// node for every element still open: these bound what the parser can be
// made to hold. They lie far above any catalogue the program writes: a
// name is at most a few hundred bytes, a comment or a branding text a few
// kilobytes, a directory tree some thousand levels deep, and a catalogue
// of a million entries about 100 MB of XML.
struct ReadLimits {
  // One markup unit as the file holds it: a tag with all its attributes, a
  // word of text, a comment, a CDATA section, an instruction or a
  // declaration. The reader holds a gathered branding text to it as well.
  size_t max_unit = size_t(16) << 20;
  // Elements open at once.
  size_t max_depth = 250000;
  // The decompressed document: filler costs no memory, but the time to
  // read it.
  uint64_t max_document = uint64_t(4) << 30;
};

// Follows the document's markup byte by byte on its way to the parser,
// with just enough of the XML syntax to measure each markup unit and the
// nesting, and says when a ceiling is crossed. For markup the parser
// accepts, a unit as the guard measures it holds at least what the parser
// buffers at once (a whole tag, where the parser holds one attribute at a
// time); on damaged markup the two may part, and the parser stops there
// with an error of its own. Used by one thread at a time.
class MarkupGuard {
 public:
  enum class Verdict { fine, unit_too_long, too_deep, document_too_large };

  explicit MarkupGuard(const ReadLimits& limits = ReadLimits());

  // Takes the next n bytes of the document. Once a ceiling is crossed the
  // verdict stays and further bytes are not looked at.
  Verdict feed(const char* bytes, size_t n);
  Verdict verdict() const { return result; }

 private:
  enum class State {
    text,
    open,         // after "<"
    bang,         // after "<!", telling a comment and CDATA from a declaration
    comment,      // until "-->"
    cdata,        // until "]]>"
    instruction,  // until "?>"
    declaration,  // until ">"
    tag,          // until ">" outside quotes
  };

  void step(unsigned char c);
  void grow();
  void end_unit() { unit = 0; }

  ReadLimits limits;
  Verdict result = Verdict::fine;
  State state = State::text;
  uint64_t total = 0;
  size_t unit = 0;
  size_t depth = 0;
  // The bytes of "<!" seen so far that may still begin "--" or "[CDATA[".
  size_t bang_matched = 0;
  bool bang_comment = true;
  bool bang_cdata = true;
  // Inside a tag: the quote that is open (0 for none), whether it is an end
  // tag, and the byte before the current one (a "/" before ">" closes it).
  char quote = 0;
  bool end_tag = false;
  unsigned char previous = 0;
  // The last two bytes, for the terminators "-->", "]]>" and "?>".
  unsigned char last1 = 0;
  unsigned char last2 = 0;
};

#endif
