/*
 * Platform layer for Linux. It builds the build banner from the compile-time architecture and
 * build type and records the default X screen's size. Local text passes through unchanged as
 * UTF-8. Dates are formatted into a fixed 20-byte form via localtime_r, and UTF-8 is converted to
 * UTF-16 with surrogate pairs, putting U+FFFD for malformed input.
 */
#include "unix.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <ctime>

#include "debug.h"

#ifndef VANTIS_BUILD_TYPE
#define VANTIS_BUILD_TYPE "unknown"
#endif

#if defined(__x86_64__)
#define VANTIS_ARCH "x86_64"
#elif defined(__aarch64__)
#define VANTIS_ARCH "aarch64"
#elif defined(__i386__)
#define VANTIS_ARCH "i386"
#else
#define VANTIS_ARCH "unknown-cpu"
#endif

const char* g_build_info = "buildinfo: >>> Linux " VANTIS_ARCH " " VANTIS_BUILD_TYPE " <<<";

uint32_t g_main_screen_offs_x = 0;
uint32_t g_main_screen_offs_y = 0;
uint32_t g_main_screen_width = 0;
uint32_t g_main_screen_height = 0;

const char* const months[12] = {"sty", "lut", "mar", "kwi", "maj", "cze",
                                "lip", "sie", "wrz", "paz", "lis", "gru"};

bool init_platform_specific(FXApp* app) {
  DBG_LOG("init_unix_specific: Linux");
  // Without an application or a display connection, the screen globals keep their zero, which
  // means unknown.
  Display* display = app ? static_cast<Display*>(app->getDisplay()) : nullptr;
  if (display) {
    int screen = DefaultScreen(display);
    // The default screen is taken to start at 0,0; the offsets are reset so that a repeated call
    // leaves no stale values.
    g_main_screen_offs_x = 0;
    g_main_screen_offs_y = 0;
    g_main_screen_width = static_cast<uint32_t>(DisplayWidth(display, screen));
    g_main_screen_height = static_cast<uint32_t>(DisplayHeight(display, screen));
    DBG_LOG("main screen %ux%u at %u,%u", g_main_screen_width, g_main_screen_height, g_main_screen_offs_x,
            g_main_screen_offs_y);
  }
  return true;
}

bool init_encoding() { return true; }

void finit_encoding() {}

FXString convert_local_to_utf8(FXString in) { return in; }

void append_local_as_utf8(std::string& out, const char* in, size_t n) { out.append(in, n); }

namespace {
// Writes value as exactly digits decimal digits, from right to left, padding with zeros: value 7
// with 2 digits gives "07". Digits beyond the width are dropped.
void put_digits(char* out, int value, int digits) {
  for (int i = digits - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}
}  // namespace

// A 32-bit time lies between the years 1901 and 2038: the year always has
// four digits.
size_t format_date_chars(char* out, FXint t) {
  time_t when = static_cast<time_t>(t);
  struct tm local;
  // localtime_r fills a struct owned by the caller, so formatting on several threads shares no
  // static buffer.
  localtime_r(&when, &local);
  // The 20 bytes: 0-3 year, 4 '-', 5-7 month, 8 '-', 9-10 day, 11 space, 12-13 hour, 14 ':', 15-16
  // minute, 17 ':', 18-19 second.
  put_digits(out, local.tm_year + 1900, 4);
  out[4] = '-';
  // tm_mon runs from 0 to 11, indexing the twelve-entry table; three letters of each entry are
  // copied.
  const char* month = months[local.tm_mon];
  out[5] = month[0];
  out[6] = month[1];
  out[7] = month[2];
  out[8] = '-';
  put_digits(out + 9, local.tm_mday, 2);
  out[11] = ' ';
  put_digits(out + 12, local.tm_hour, 2);
  out[14] = ':';
  put_digits(out + 15, local.tm_min, 2);
  out[17] = ':';
  put_digits(out + 18, local.tm_sec, 2);
  return DATE_TEXT_LENGTH;
}

void format_date(FXString& str, const FXint& t) {
  // The buffer needs no terminating zero, because assign takes the length returned.
  char text[DATE_TEXT_LENGTH];
  str.assign(text, static_cast<FXint>(format_date_chars(text, t)));
}

long utf8_to_utf16(const char* in, FXnchar* out, size_t cap) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(in ? in : "");
  size_t n = 0;
  // put keeps one unit free for the terminator. With cap 4, at most three units are stored and the
  // zero goes to out[3].
  auto put = [&](uint32_t unit) {
    if (n + 1 >= cap) return false;
    out[n++] = static_cast<FXnchar>(unit);
    return true;
  };
  while (*p) {
    uint32_t c = *p;
    int extra = 0;
    uint32_t min = 0;
    // The lead byte gives the number of continuation bytes and the smallest code point that length
    // may encode. C0 80 decodes to 0, below min 0x80, so it is rejected as overlong.
    if (c < 0x80) {
      extra = 0;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1, c &= 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2, c &= 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3, c &= 0x07, min = 0x10000;
    } else {
      // A stray continuation byte, or a lead byte from F8 up, is malformed from the start.
      extra = -1;
    }
    int used = 1;
    bool ok = extra >= 0;
    // Stops at the first byte that is not a continuation, and used counts only the bytes consumed,
    // so that byte is read again as a lead. The terminating zero fails this test, so a truncated
    // sequence at the end is not read past.
    for (int i = 1; ok && i <= extra; ++i) {
      if ((p[i] & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      c = (c << 6) | (p[i] & 0x3F);
      used = i + 1;
    }
    // Overlong forms, values above U+10FFFF and UTF-16 surrogate halves are rejected.
    if (ok && (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) ok = false;
    if (!ok) {
      // One U+FFFD replaces the whole run of used bytes.
      if (!put(0xFFFD)) goto overflow;
      p += used;
      continue;
    }
    p += used;
    // U+1F600 minus 0x10000 is 0xF600. The high unit is 0xD800|0x3D = 0xD83D and the low unit is
    // 0xDC00|0x200 = 0xDE00.
    if (c >= 0x10000) {
      c -= 0x10000;
      // Both units and the terminator must fit before either unit is written, so a pair is never
      // split.
      if (n + 2 >= cap) goto overflow;
      put(0xD800 | (c >> 10));
      put(0xDC00 | (c & 0x3FF));
    } else if (!put(c)) {
      goto overflow;
    }
  }
  // A cap of 0 leaves out untouched; an empty input gives 0 and an empty text.
  if (cap) out[n] = 0;
  return static_cast<long>(n);
overflow:
  // Units already stored are discarded by ending the text at its first unit.
  if (cap) out[0] = 0;
  return -1;
}
