/*
 * Follows the markup with a state machine, one byte at a time, counting the bytes of the current
 * unit and the elements open at once. State lives between feed() calls, so a unit or a tag may
 * span chunks. Each feed first adds to the document total, then steps through the bytes until a
 * verdict other than fine is reached. That verdict sticks and makes every later feed return at
 * once.
 */
#include "catalogue/MarkupGuard.h"

namespace {
const char COMMENT_START[] = "--";
const char CDATA_START[] = "[CDATA[";
const size_t COMMENT_START_LEN = sizeof COMMENT_START - 1;
const size_t CDATA_START_LEN = sizeof CDATA_START - 1;

bool is_space(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
}  // namespace

MarkupGuard::MarkupGuard(const ReadLimits& limits) : limits(limits) {}

MarkupGuard::Verdict MarkupGuard::feed(const char* bytes, size_t n) {
  if (result != Verdict::fine) return result;
  total += n;
  // The total is checked before any byte is scanned, so the chunk that takes a 4 GiB document past
  // the ceiling is refused whole.
  if (total > limits.max_document) return result = Verdict::document_too_large;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
  for (size_t i = 0; i < n && result == Verdict::fine; ++i) step(p[i]);
  return result;
}

void MarkupGuard::grow() {
  // unit counts every byte of the current unit, its "<" included: with max_unit 16 MiB, the byte
  // that brings it to 16 MiB plus one sets the verdict.
  if (++unit > limits.max_unit) result = Verdict::unit_too_long;
}

// The terminators of comments, CDATA sections and instructions must lie
// wholly after their openers ("<!-->" does not close a comment), so the
// last two bytes are cleared whenever a unit of that kind begins.
void MarkupGuard::step(unsigned char c) {
  switch (state) {
    case State::text:
      if (c == '<') {
        // The "<" ends the word of text before it and begins a new unit.
        unit = 0;
        grow();
        state = State::open;
      } else if (is_space(c)) {
        // Whitespace ends a word of text, so runs of text are measured word by word.
        end_unit();
      } else {
        grow();
      }
      return;
    case State::open:
      grow();
      // "<!" may open a comment, a CDATA section or a declaration; both openers stay candidates
      // until a byte rules them out.
      if (c == '!') {
        state = State::bang;
        bang_matched = 0;
        bang_comment = bang_cdata = true;
      } else if (c == '?') {
        state = State::instruction;
        last1 = last2 = 0;
      } else {
        state = State::tag;
        // An end tag lowers the depth at its ">" instead of raising it.
        end_tag = c == '/';
        quote = 0;
        previous = c;
        if (c == '>') {
          // "<>": the parser rejects it; nothing opens.
          end_unit();
          state = State::text;
        }
      }
      return;
    case State::bang:
      grow();
      // For "<!-" the comment candidate stays and CDATA drops out; "<!-" followed by "-" reaches
      // the comment state; "<!D" drops both and becomes a declaration; "<![CDATA[" matches all
      // seven bytes.
      bang_comment = bang_comment && bang_matched < COMMENT_START_LEN && c == COMMENT_START[bang_matched];
      bang_cdata = bang_cdata && bang_matched < CDATA_START_LEN && c == CDATA_START[bang_matched];
      ++bang_matched;
      last1 = last2 = 0;
      if (bang_comment && bang_matched == COMMENT_START_LEN) {
        state = State::comment;
      } else if (bang_cdata && bang_matched == CDATA_START_LEN) {
        state = State::cdata;
      } else if (!bang_comment && !bang_cdata) {
        state = State::declaration;
        // "<!>" is closed at once.
        if (c == '>') {
          end_unit();
          state = State::text;
        }
      }
      return;
    case State::comment:
    case State::cdata:
    case State::instruction: {
      grow();
      const unsigned char mark = state == State::comment ? '-' : state == State::cdata ? ']' : '?';
      // A comment needs "--" and CDATA "]]" just before ">", an instruction a single "?". With
      // "-->", last2 and last1 are both "-" when ">" arrives.
      const bool closed = c == '>' && last1 == mark && (state == State::instruction || last2 == mark);
      last2 = last1;
      last1 = c;
      if (closed) {
        end_unit();
        state = State::text;
      }
      return;
    }
    case State::declaration:
      grow();
      if (c == '>') {
        end_unit();
        state = State::text;
      }
      return;
    case State::tag:
      grow();
      if (quote) {
        // Inside quotes, ">" and the other quote mark are plain bytes.
        if (c == static_cast<unsigned char>(quote)) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = static_cast<char>(c);
      } else if (c == '>') {
        if (end_tag) {
          // A stray end tag cannot take the depth below zero.
          if (depth) --depth;
        } else if (previous != '/' && ++depth > limits.max_depth) {
          result = Verdict::too_deep;
        }
        end_unit();
        state = State::text;
        return;
      }
      previous = c;
      return;
  }
}
