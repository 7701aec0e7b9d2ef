#ifndef VANTIS_DISPLAY_TEXT_H
#define VANTIS_DISPLAY_TEXT_H

// Names as the file system gives them are bytes, not always UTF-8. The
// catalogue keeps those bytes unchanged; what the viewer draws is a readable
// form in which every ill-formed sequence stands as U+FFFD.

#include <fx.h>

#include <cstddef>

// Whether n bytes are well-formed UTF-8: no stray continuation byte, no
// truncated sequence, no over-long form, no surrogate, nothing above U+10FFFF.
bool is_valid_utf8(const char* bytes, size_t n);

// Appends the n bytes to out, each maximal ill-formed subpart replaced by one
// U+FFFD (the practice Unicode recommends, so "\xE2\x82" is one mark, not two).
void append_readable(FXString& out, const char* bytes, size_t n);

// The readable form of a zero-terminated text.
FXString readable_text(const char* text);

#endif
