#ifndef VANTIS_UNIX_H
#define VANTIS_UNIX_H

// The platform layer: build banner, screen metrics, dates and text encodings.

#include <fx.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern const char* g_build_info;

// Origin and size of the main screen in pixels; a size of 0 means unknown.
extern uint32_t g_main_screen_offs_x;
extern uint32_t g_main_screen_offs_y;
extern uint32_t g_main_screen_width;
extern uint32_t g_main_screen_height;

extern const char* const months[12];

// Logs the platform and reads the main screen's geometry when the
// application has a display connection.
bool init_platform_specific(FXApp* app);
bool init_encoding();
void finit_encoding();

// File names are UTF-8 on this platform already.
FXString convert_local_to_utf8(FXString in);
// The same conversion for writers that convert a million names: the UTF-8
// form of n bytes is appended to out, without a temporary string.
void append_local_as_utf8(std::string& out, const char* in, size_t n);

// t (seconds since 1970 UTC) as local "YYYY-mmm-DD hh:mm:ss" with the month
// from the months table, e.g. 2011-lut-07 09:05:03.
void format_date(FXString& str, const FXint& t);

// The same text written to out, which holds at least DATE_TEXT_LENGTH
// bytes (no terminating zero); returns DATE_TEXT_LENGTH. For callers that
// format hundreds of thousands of dates (the file list of a large
// directory) without a heap string and a printf each.
const size_t DATE_TEXT_LENGTH = 20;
size_t format_date_chars(char* out, FXint t);

// UTF-8 to UTF-16 into out, at most cap units including the terminating
// zero. Malformed sequences become U+FFFD. Returns the number of units
// written without the terminator, or -1 (out holding an empty text) when the
// text does not fit.
long utf8_to_utf16(const char* in, FXnchar* out, size_t cap);

#endif
