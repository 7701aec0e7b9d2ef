#ifndef VANTIS_DISPLAY_TEXT_H
#define VANTIS_DISPLAY_TEXT_H

// Names as the file system gives them are bytes, not always UTF-8, and may
// hold control characters (a tab, a line feed). The catalogue keeps those
// bytes unchanged; what the viewer draws is a readable form in which every
// ill-formed sequence and every control character stands as one visible
// mark, so a name never breaks a row into columns or lines and never shows
// as nothing.

#include "fox_string.h"

namespace FX {
class FXFont;
}

#include <cstddef>

// U+FFFD REPLACEMENT CHARACTER, the mark where the font can draw it.
extern const char REPLACEMENT_MARK[];
// The mark for a font without that glyph.
extern const char FALLBACK_MARK[];

// The mark the viewer's labels use: REPLACEMENT_MARK until the viewer has
// measured its font and chosen (set_display_mark, on the GUI thread before
// any load or scan starts). Readable from any thread.
const char* display_mark();
void set_display_mark(const char* mark);
// REPLACEMENT_MARK when the font has a glyph for U+FFFD, else FALLBACK_MARK.
const char* display_mark_for(const FXFont& font);

// Whether n bytes are well-formed UTF-8: no stray continuation byte, no
// truncated sequence, no over-long form, no surrogate, nothing above U+10FFFF.
bool is_valid_utf8(const char* bytes, size_t n);

// Whether n bytes are shown as they are: well-formed UTF-8 without a
// control character (U+0000 to U+001F, U+007F to U+009F).
bool is_plain_text(const char* bytes, size_t n);

// Appends the n bytes to out with each control character and each maximal
// ill-formed subpart replaced by one mark (the practice Unicode recommends
// for U+FFFD, so "\xE2\x82" is one mark, not two).
void append_readable(FXString& out, const char* bytes, size_t n, const char* mark = display_mark());

// The readable form of a zero-terminated text.
FXString readable_text(const char* text, const char* mark = display_mark());

#endif
