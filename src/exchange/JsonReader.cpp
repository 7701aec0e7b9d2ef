/*
 * Works as a state machine: next() skips white space, then lets expect decide which bytes may
 * come. value, number, literal and close each take one token, and after_value sets what may follow
 * from the stack of open containers. Bytes come through more(), which refills from the block
 * source, so any token may straddle blocks; here() turns p into an offset in the whole document. A
 * key or string stays pending until text() decodes it, or until the following next() skips it with
 * read_text(nullptr).
 */
#include "exchange/JsonReader.h"

#include <cstdint>

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The UTF-8 form of a code point below 0x110000; returns its length.
size_t utf8(unsigned code, char* out) {
  if (code < 0x80) {
    out[0] = static_cast<char>(code);
    return 1;
  }
  if (code < 0x800) {
    out[0] = static_cast<char>(0xC0 | (code >> 6));
    out[1] = static_cast<char>(0x80 | (code & 0x3F));
    return 2;
  }
  // Code points from 0x800 to 0xFFFF take three bytes.
  if (code < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (code >> 12));
    out[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (code & 0x3F));
    return 3;
  }
  // From 0x10000 up to 0x10FFFF, four bytes.
  out[0] = static_cast<char>(0xF0 | (code >> 18));
  out[1] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (code & 0x3F));
  return 4;
}

}  // namespace

JsonReader::JsonReader(Blocks blocks, size_t max_depth) : blocks(std::move(blocks)), max_depth(max_depth) {}

bool JsonReader::refill() {
  // The finished block's length goes into base before the block is dropped, so here() keeps
  // counting from the document's start; before the first block, end - block is 0. Empty blocks are
  // passed over, and drained makes every later call return false without asking the source again.
  base += static_cast<uint64_t>(end - block);
  block = p = end = nullptr;
  const char* bytes = nullptr;
  size_t n = 0;
  while (!drained) {
    if (!blocks(bytes, n)) {
      drained = true;
    } else if (n) {
      block = p = bytes;
      end = bytes + n;
      return true;
    }
  }
  return false;
}

// Records the fault and its offset; next() checks fault first, so every later call returns
// Token::error.
JsonReader::Token JsonReader::fail(Error e, uint64_t at) {
  fault = e;
  token_offset = at;
  return Token::error;
}

JsonReader::Token JsonReader::next() {
  if (fault != Error::none) return Token::error;
  // A key or string left unread is skipped here, and still checked for bad escapes and control
  // bytes, so p is past its closing quote before the next token.
  if (text_pending) {
    text_pending = false;
    if (!read_text(nullptr, 0)) return Token::error;
  }
  for (;;) {
    while (more() && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')) ++p;
    token_offset = here();
    // The end is fine only after the top-level value. "[1," ends where a value is expected, so it
    // is truncated, at the end's offset. After Token::end, further calls return end again.
    if (p == end) return expect == Expect::nothing ? Token::end : fail_here(Error::truncated);
    const char c = *p;
    switch (expect) {
      case Expect::value:
        return value(c);
      case Expect::value_or_close:
        if (c == ']') {
          ++p;
          return close();
        }
        return value(c);
      case Expect::key_or_close:
        if (c == '}') {
          ++p;
          return close();
        }
        // An object's first member follows the same rule as one after a comma.
        [[fallthrough]];
      case Expect::key:
        if (c != '"') return fail_here(Error::syntax);
        ++p;
        // Only the opening quote is consumed; token_offset stays at it, which is where a too_long
        // fault from text() is placed.
        text_pending = true;
        expect = Expect::colon;
        return Token::key;
      case Expect::colon:
        if (c != ':') return fail_here(Error::syntax);
        ++p;
        expect = Expect::value;
        // A colon or comma is not a token, so the loop goes on to the value or key after it.
        continue;
      case Expect::comma_or_close: {
        // after_value sets comma_or_close only while stack is not empty, so back() exists. In
        // "[1,]" the "]" meets Expect::value and fails as syntax.
        const bool array = stack.back() == '[';
        if (c == ',') {
          ++p;
          expect = array ? Expect::value : Expect::key;
          continue;
        }
        if (c == (array ? ']' : '}')) {
          ++p;
          return close();
        }
        return fail_here(Error::syntax);
      }
      case Expect::nothing:
        return fail_here(Error::syntax);
    }
  }
}

JsonReader::Token JsonReader::value(char c) {
  switch (c) {
    case '[':
    case '{':
      // The check comes before the bracket is consumed, so the fault points at the bracket: with
      // max_depth 2, "[[[" fails at the third "[".
      if (stack.size() >= max_depth) return fail_here(Error::too_deep);
      ++p;
      stack.push_back(c);
      expect = c == '[' ? Expect::value_or_close : Expect::key_or_close;
      return c == '[' ? Token::begin_array : Token::begin_object;
    case '"':
      ++p;
      // expect moves past the string at once; its text is read or skipped before the next token.
      text_pending = true;
      return after_value(Token::string);
    case 't':
      return literal("true", Token::boolean, true);
    case 'f':
      return literal("false", Token::boolean, false);
    case 'n':
      return literal("null", Token::null, false);
    default:
      if (c == '-' || is_digit(c)) return number();
      return fail_here(Error::syntax);
  }
}

JsonReader::Token JsonReader::after_value(Token t) {
  expect = stack.empty() ? Expect::nothing : Expect::comma_or_close;
  return t;
}

JsonReader::Token JsonReader::close() {
  const bool array = stack.back() == '[';
  stack.pop_back();
  return after_value(array ? Token::end_array : Token::end_object);
}

JsonReader::Token JsonReader::literal(const char* word, Token t, bool flag) {
  // p still points at the first letter. "tru" at the end is truncated, "trux" a syntax fault, and
  // "truex" fails on the next call, where only a comma or close may come.
  for (const char* w = word; *w; ++w) {
    if (!more()) return fail_here(Error::truncated);
    if (*p != *w) return fail_here(Error::syntax);
    ++p;
  }
  bool_value = flag;
  return after_value(t);
}

JsonReader::Token JsonReader::number() {
  num_negative = false;
  num_integral = true;
  num_overflow = false;
  num_magnitude = 0;
  if (*p == '-') {
    num_negative = true;
    ++p;
    if (!more()) return fail_here(Error::truncated);
  }
  // A leading 0 stands alone: in "01" the "1" is met by the next call, where no value may follow,
  // as a syntax fault.
  if (*p == '0') {
    ++p;
  } else if (is_digit(*p)) {
    while (more() && is_digit(*p)) {
      const unsigned d = static_cast<unsigned>(*p - '0');
      // Checks before multiplying whether magnitude*10+d would pass UINT64_MAX:
      // 18446744073709551615 still fits, 18446744073709551616 sets overflow on its last digit.
      // Once set, overflow stays and magnitude keeps the last prefix that fitted.
      if (num_overflow || num_magnitude > (UINT64_MAX - d) / 10)
        num_overflow = true;
      else
        num_magnitude = num_magnitude * 10 + d;
      ++p;
    }
  } else {
    return fail_here(Error::syntax);
  }
  // Fraction and exponent digits are checked but not kept: magnitude stays the integer part and
  // integral turns false, so 5.0 and 1e3 count as not integral.
  if (more() && *p == '.') {
    num_integral = false;
    ++p;
    if (!more()) return fail_here(Error::truncated);
    if (!is_digit(*p)) return fail_here(Error::syntax);
    while (more() && is_digit(*p)) ++p;
  }
  if (more() && (*p == 'e' || *p == 'E')) {
    num_integral = false;
    ++p;
    if (!more()) return fail_here(Error::truncated);
    if (*p == '+' || *p == '-') {
      ++p;
      if (!more()) return fail_here(Error::truncated);
    }
    if (!is_digit(*p)) return fail_here(Error::syntax);
    while (more() && is_digit(*p)) ++p;
  }
  return after_value(Token::number);
}

bool JsonReader::text(std::string& out, size_t max) {
  // With no text pending (after another token, or on a second call) it returns false without
  // recording a fault.
  if (fault != Error::none || !text_pending) return false;
  text_pending = false;
  out.clear();
  return read_text(&out, max);
}

bool JsonReader::read_text(std::string* out, size_t max) {
  // token_offset is still this text's opening quote.
  const uint64_t start = token_offset;
  for (;;) {
    if (!more()) {
      fail_here(Error::truncated);
      return false;
    }
    const char* run = p;
    // Plain bytes up to a quote, backslash, control byte or the block's end are appended as one
    // run; bytes from 0x80 up pass because c is unsigned. At a block's end the loop refills and
    // goes on, so one text may span blocks.
    while (p != end) {
      const unsigned char c = static_cast<unsigned char>(*p);
      if (c == '"' || c == '\\' || c < 0x20) break;
      ++p;
    }
    if (p != run && !put(out, max, run, static_cast<size_t>(p - run), start)) return false;
    if (p == end) continue;
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == '"') {
      ++p;
      return true;
    }
    if (c < 0x20) {
      fail_here(Error::control_character);
      return false;
    }
    ++p;
    if (!escape(out, max, start)) return false;
  }
}

bool JsonReader::escape(std::string* out, size_t max, uint64_t text_start) {
  // The backslash is one byte back. at is taken before more() can move to another block, while
  // base still matches p.
  const uint64_t at = here() - 1;
  if (!more()) {
    fail_here(Error::truncated);
    return false;
  }
  char b;
  switch (*p++) {
    case '"': b = '"'; break;
    case '\\': b = '\\'; break;
    case '/': b = '/'; break;
    case 'b': b = '\b'; break;
    case 'f': b = '\f'; break;
    case 'n': b = '\n'; break;
    case 'r': b = '\r'; break;
    case 't': b = '\t'; break;
    case 'u': {
      unsigned code;
      if (!hex4(code)) return false;
      // A low surrogate with no high one before it is refused, with the fault placed at the
      // backslash.
      if (code >= 0xDC00 && code <= 0xDFFF) {
        fail(Error::bad_escape, at);
        return false;
      }
      if (code >= 0xD800 && code <= 0xDBFF) {
        // A high surrogate: its low partner must follow at once.
        for (const char* w = "\\u"; *w; ++w) {
          if (!more()) {
            fail_here(Error::truncated);
            return false;
          }
          if (*p != *w) {
            fail(Error::bad_escape, at);
            return false;
          }
          ++p;
        }
        unsigned low;
        if (!hex4(low)) return false;
        if (low < 0xDC00 || low > 0xDFFF) {
          fail(Error::bad_escape, at);
          return false;
        }
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
      }
      char bytes[4];
      // code is below 0x110000 and outside the surrogates here, since lone surrogates were refused
      // above.
      return put(out, max, bytes, utf8(code, bytes), text_start);
    }
    default:
      fail(Error::bad_escape, at);
      return false;
  }
  return put(out, max, &b, 1, text_start);
}

bool JsonReader::hex4(unsigned& code) {
  code = 0;
  for (int i = 0; i < 4; ++i) {
    if (!more()) {
      fail_here(Error::truncated);
      return false;
    }
    const int v = hex_value(*p);
    if (v < 0) {
      // A bad digit is placed at that digit, unlike surrogate faults, which point at the
      // backslash.
      fail_here(Error::bad_escape);
      return false;
    }
    code = code * 16 + static_cast<unsigned>(v);
    ++p;
  }
  return true;
}

bool JsonReader::put(std::string* out, size_t max, const char* bytes, size_t n, uint64_t text_start) {
  if (!out) return true;
  if (out->size() + n > max) {
    fail(Error::too_long, text_start);
    return false;
  }
  out->append(bytes, n);
  return true;
}
