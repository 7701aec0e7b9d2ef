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
  Display* display = app ? static_cast<Display*>(app->getDisplay()) : nullptr;
  if (display) {
    int screen = DefaultScreen(display);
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

void format_date(FXString& str, const FXint& t) {
  time_t when = static_cast<time_t>(t);
  struct tm local;
  localtime_r(&when, &local);
  str.format("%04d-%s-%02d %02d:%02d:%02d", local.tm_year + 1900, months[local.tm_mon], local.tm_mday,
             local.tm_hour, local.tm_min, local.tm_sec);
}

long utf8_to_utf16(const char* in, FXnchar* out, size_t cap) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(in ? in : "");
  size_t n = 0;
  auto put = [&](uint32_t unit) {
    if (n + 1 >= cap) return false;
    out[n++] = static_cast<FXnchar>(unit);
    return true;
  };
  while (*p) {
    uint32_t c = *p;
    int extra = 0;
    uint32_t min = 0;
    if (c < 0x80) {
      extra = 0;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1, c &= 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2, c &= 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3, c &= 0x07, min = 0x10000;
    } else {
      extra = -1;
    }
    int used = 1;
    bool ok = extra >= 0;
    for (int i = 1; ok && i <= extra; ++i) {
      if ((p[i] & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      c = (c << 6) | (p[i] & 0x3F);
      used = i + 1;
    }
    if (ok && (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) ok = false;
    if (!ok) {
      if (!put(0xFFFD)) goto overflow;
      p += used;
      continue;
    }
    p += used;
    if (c >= 0x10000) {
      c -= 0x10000;
      if (n + 2 >= cap) goto overflow;
      put(0xD800 | (c >> 10));
      put(0xDC00 | (c & 0x3FF));
    } else if (!put(c)) {
      goto overflow;
    }
  }
  if (cap) out[n] = 0;
  return static_cast<long>(n);
overflow:
  if (cap) out[0] = 0;
  return -1;
}
