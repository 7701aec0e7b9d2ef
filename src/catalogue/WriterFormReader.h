#ifndef VANTIS_WRITER_FORM_READER_H
#define VANTIS_WRITER_FORM_READER_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "branding.h"
#include "catalogue/EntrySink.h"
#include "catalogue/MarkupGuard.h"

// Reads a catalogue document written in the writer's own form - the exact
// markup the save jobs and the scan write, with or without the later
// additions (docs/format.md), names and texts in Base64, numbers in
// hexadecimal - several times faster than CatalogueReader, and hands its
// entries and texts on exactly as CatalogueReader does: the same calls of
// the sink with the same bytes, the same texts.
//
// It takes nothing else. The moment the document departs from that form
// (other markup, white space between tags, references, other characters
// in values, a cut), or would cross one of the ceilings of the limits, the
// reader declines and stops: what it has handed on must then be dropped
// (EntrySink::restart()) and the document read again by CatalogueReader,
// which decides what it means. A document that the reader takes whole is
// one that CatalogueReader reads without error into the same catalogue.
//
// The document comes in pieces cut anywhere; the reader parses each piece
// up to its last '>' in place and keeps the rest for the next. Used by one
// thread.
class WriterFormReader {
 public:
  // The bytes feed() may write before a piece, and those after it that it
  // may read (their contents do not matter).
  static const size_t HEADROOM = size_t(4) << 10;
  static const size_t SLACK = 64;

  // Entries go to sink; texts are set when the document is taken whole (the
  // source as soon as it is read). texts must be empty.
  WriterFormReader(EntrySink& sink, BrandingTexts& texts, const ReadLimits& limits = ReadLimits());

  // The next n bytes of the document. bytes[-HEADROOM, 0) and
  // bytes[n, n + SLACK) must belong to the caller's buffer. False once the
  // reader has declined.
  bool feed(char* bytes, size_t n);
  // The document has ended: true when all of it was taken.
  bool finish();

 private:
  enum Text { USER, DISK, COMMENTS, CONTACT, CAPTION, STATUSLINE, WELCOME, TEXT_COUNT, NO_TEXT = -1 };
  enum class Phase { head, data, tail, ended, declined };

  // Parses the complete units in [p, end), where end[-1] is '>'.
  void parse(const char* p, const char* end);
  const char* parse_head(const char* p);
  const char* parse_entries(const char* p, const char* end);
  const char* parse_file(const char* p);
  const char* parse_dir(const char* p);
  const char* parse_source(const char* p);
  const char* gather(const char* p, Text which);
  void decline();

  EntrySink& sink;
  BrandingTexts& texts;
  ReadLimits limits;
  Phase phase = Phase::head;
  size_t head_step = 0;
  // Directories open in the entries.
  size_t depth = 0;
  uint64_t total = 0;
  // The bytes after the last '>' so far, with room for SLACK after them.
  std::vector<char> carry;
  size_t carried = 0;
  std::string gathered[TEXT_COUNT];
};

#endif
