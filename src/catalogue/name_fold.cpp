#include "catalogue/name_fold.h"

namespace {

// The lower-case byte of each ASCII capital; every other byte maps to itself.
struct AsciiFold {
  unsigned char to[256];
  AsciiFold() {
    for (int c = 0; c < 256; ++c) to[c] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
  }
};
const AsciiFold ascii_fold;

// The Lithuanian capitals are two-byte UTF-8 sequences whose small letter
// differs only in the second byte, by one: Ą Č Ę Ė Į after 0xC4, Š Ū Ų Ž after
// 0xC5.
bool is_lithuanian_capital(unsigned char lead, unsigned char second) {
  if (lead == 0xC4)
    return second == 0x84 || second == 0x8C || second == 0x98 || second == 0x96 || second == 0xAE;
  if (lead == 0xC5) return second == 0xA0 || second == 0xAA || second == 0xB2 || second == 0xBD;
  return false;
}

}  // namespace

void fold_append(std::string& out, const char* text, size_t n) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  const unsigned char* end = p + n;
  const size_t at = out.size();
  out.resize(at + n);
  char* o = &out[at];
  while (p < end) {
    const unsigned char c = *p++;
    if ((c == 0xC4 || c == 0xC5) && p < end && is_lithuanian_capital(c, *p)) {
      *o++ = static_cast<char>(c);
      *o++ = static_cast<char>(*p++ + 1);
      continue;
    }
    *o++ = static_cast<char>(ascii_fold.to[c]);
  }
}

void fold_expression_append(std::string& out, const char* expression) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(expression);
  while (unsigned char c = *p) {
    if (c == '\\') {
      out.push_back('\\');
      ++p;
      // A non-ASCII byte after a backslash is a literal character: it folds below.
      if (*p && *p < 0x80) out.push_back(static_cast<char>(*p++));
      continue;
    }
    if ((c == 0xC4 || c == 0xC5) && is_lithuanian_capital(c, p[1])) {
      out.push_back(static_cast<char>(c));
      out.push_back(static_cast<char>(p[1] + 1));
      p += 2;
      continue;
    }
    out.push_back(static_cast<char>(ascii_fold.to[c]));
    ++p;
  }
}
