#include "catalogue/display_text.h"

#include <fx.h>

#include <atomic>
#include <cstring>

const char REPLACEMENT_MARK[] = "\xEF\xBF\xBD";
const char FALLBACK_MARK[] = "?";

namespace {

std::atomic<const char*> chosen_mark{REPLACEMENT_MARK};

bool is_control(unsigned char c) { return c < 0x20 || c == 0x7F; }

// The length of the well-formed sequence at p (at most n bytes), or 0 when
// it is ill-formed; bad then holds the length of its maximal subpart.
size_t sequence_length(const unsigned char* p, size_t n, size_t& bad) {
  const unsigned char c = p[0];
  if (c < 0x80) return 1;
  size_t len;
  unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    bad = 1;
    return 0;
  }
  for (size_t i = 1; i < len; ++i) {
    const unsigned char first = i == 1 ? lo : 0x80;
    const unsigned char last = i == 1 ? hi : 0xBF;
    if (i >= n || p[i] < first || p[i] > last) {
      bad = i;
      return 0;
    }
  }
  return len;
}

// The C1 controls U+0080 to U+009F are C2 80 to C2 9F.
bool is_c1_control(const unsigned char* p, size_t len) { return len == 2 && p[0] == 0xC2 && p[1] <= 0x9F; }

}  // namespace

const char* display_mark() { return chosen_mark.load(std::memory_order_relaxed); }

void set_display_mark(const char* mark) { chosen_mark.store(mark, std::memory_order_relaxed); }

const char* display_mark_for(const FXFont& font) { return font.hasChar(0xFFFD) ? REPLACEMENT_MARK : FALLBACK_MARK; }

bool is_valid_utf8(const char* bytes, size_t n) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
  size_t i = 0;
  while (i < n) {
    // Names are mostly ASCII: skip runs of it without the full test.
    if (p[i] < 0x80) {
      ++i;
      continue;
    }
    size_t bad = 0;
    size_t len = sequence_length(p + i, n - i, bad);
    if (!len) return false;
    i += len;
  }
  return true;
}

bool is_plain_text(const char* bytes, size_t n) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
  size_t i = 0;
  while (i < n) {
    if (p[i] < 0x80) {
      if (is_control(p[i])) return false;
      ++i;
      continue;
    }
    size_t bad = 0;
    size_t len = sequence_length(p + i, n - i, bad);
    if (!len || is_c1_control(p + i, len)) return false;
    i += len;
  }
  return true;
}

void append_readable(FXString& out, const char* bytes, size_t n, const char* mark) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
  const FXint mark_length = static_cast<FXint>(std::strlen(mark));
  size_t run = 0;  // start of the plain bytes not yet appended
  size_t i = 0;
  while (i < n) {
    size_t bad = 0;
    size_t len = p[i] < 0x80 ? 1 : sequence_length(p + i, n - i, bad);
    if (len && !(len == 1 ? is_control(p[i]) : is_c1_control(p + i, len))) {
      i += len;
      continue;
    }
    out.append(bytes + run, static_cast<FXint>(i - run));
    out.append(mark, mark_length);
    i += len ? len : bad;
    run = i;
  }
  out.append(bytes + run, static_cast<FXint>(n - run));
}

FXString readable_text(const char* text, const char* mark) {
  FXString out;
  append_readable(out, text, std::strlen(text), mark);
  return out;
}
