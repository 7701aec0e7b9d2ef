#ifndef VANTIS_TESTS_WINDOW_PIXELS_H
#define VANTIS_TESTS_WINDOW_PIXELS_H

// Reading back what a window shows on the test display.

#include <fx.h>

#include <vector>

// Gives a created top-level window that is not shown yet a pixmap of its
// own (the Composite extension), so that window_pixels reads what it and its
// children drew even where a window of a test running beside it on the same
// display covers it. False when the server lacks the extension.
bool keep_pixels_offscreen(FXWindow* shell);

// The pixels of window as the X server has them, row by row (width *
// height colours); empty when they cannot be read. The window must be
// mapped and exposed.
std::vector<FXColor> window_pixels(FXWindow* window);

#endif
