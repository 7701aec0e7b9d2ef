#ifndef VANTIS_JSON_READER_H
#define VANTIS_JSON_READER_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A pull reader of one JSON document that arrives in blocks, for the
// exports of other programs. It checks the whole grammar as it goes, holds
// only the kinds of the containers still open and the one text it is asked
// for, and knows the byte offset of every token and every fault, so that a
// damaged export of any size costs no more memory than a good one and is
// refused with the place of the damage.
//
// Texts are bytes: escapes become the bytes they stand for (\u escapes
// UTF-8), and bytes from 0x80 up pass through as they are, well-formed
// UTF-8 or not, since disk-usage tools write a name's bytes as the file
// system holds them. A text is read only when asked for (text()); one that
// is not asked for is checked and skipped without being held.
class JsonReader {
 public:
  // Hands the next block of the document; false at its end (or when the
  // source failed, which its owner tells apart).
  using Blocks = std::function<bool(const char*& bytes, size_t& n)>;

  enum class Token {
    begin_array,
    end_array,
    begin_object,
    end_object,
    // A member's name in an object; its value follows.
    key,
    string,
    number,
    boolean,
    null,
    // After the one top-level value, only white space followed.
    end,
    error,
  };

  enum class Error {
    none,
    // A byte where the grammar allows none such.
    syntax,
    // The document ends before its value is complete.
    truncated,
    // A control character (below 0x20) inside a text, where JSON wants an escape.
    control_character,
    // An unknown escape, a \u without four hexadecimal digits, or a
    // surrogate without its partner.
    bad_escape,
    // More containers open at once than the reader was allowed.
    too_deep,
    // A text asked for is longer than the caller allowed.
    too_long,
  };

  JsonReader(Blocks blocks, size_t max_depth);

  // The next token; Token::error from the first fault on. A text token's
  // own text is skipped first when it was not read.
  Token next();

  // After a key or string token: reads its text into out (replacing what
  // it held), at most max bytes. False on a fault (too_long when longer).
  bool text(std::string& out, size_t max);

  // After a boolean token.
  bool boolean() const { return bool_value; }

  // After a number token: whether it is written without a fraction and an
  // exponent, its sign, its magnitude when integral and whether that
  // magnitude exceeds 64 bits.
  bool integral() const { return num_integral; }
  bool negative() const { return num_negative; }
  uint64_t magnitude() const { return num_magnitude; }
  bool overflow() const { return num_overflow; }

  // Containers open after the last token.
  size_t depth() const { return stack.size(); }

  // The offset of the last token's first byte in the document; after a
  // fault, of the byte at fault (the end of the document when it ended early).
  uint64_t offset() const { return token_offset; }
  Error error() const { return fault; }

 private:
  enum class Expect {
    value,              // the document's value, or a member's after its colon
    value_or_close,     // after "["
    key_or_close,       // after "{"
    key,                // after a comma in an object
    colon,              // after a key
    comma_or_close,     // after a value inside a container
    nothing,            // after the document's value
  };

  uint64_t here() const { return base + static_cast<uint64_t>(p - block); }
  // More bytes at p; false at the end of the document.
  bool more() { return p != end || refill(); }
  bool refill();
  Token fail(Error e, uint64_t at);
  Token fail_here(Error e) { return fail(e, here()); }
  // The value starting at p (white space skipped already).
  Token value(char c);
  Token after_value(Token t);
  // Ends the container opened last.
  Token close();
  Token literal(const char* rest, Token t, bool flag);
  Token number();
  // Reads the rest of an open text into out (null: only checks it).
  bool read_text(std::string* out, size_t max);
  bool escape(std::string* out, size_t max, uint64_t text_start);
  bool hex4(unsigned& code);
  bool put(std::string* out, size_t max, const char* bytes, size_t n, uint64_t text_start);

  Blocks blocks;
  size_t max_depth;
  const char* block = nullptr;
  const char* p = nullptr;
  const char* end = nullptr;
  // The offset of block's first byte.
  uint64_t base = 0;
  // The source has said that the document ends.
  bool drained = false;
  // "[" and "{" of the containers open.
  std::vector<char> stack;
  Expect expect = Expect::value;
  // A text token whose text has not been read yet.
  bool text_pending = false;
  Error fault = Error::none;
  uint64_t token_offset = 0;
  bool bool_value = false;
  bool num_integral = true;
  bool num_negative = false;
  bool num_overflow = false;
  uint64_t num_magnitude = 0;
};

#endif
