#ifndef VANTIS_TESTS_WINDOW_PIXELS_H
#define VANTIS_TESTS_WINDOW_PIXELS_H

// Reading back what a window shows on the test display.

#include <fx.h>

#include <vector>

// The pixels of window as the X server has them, row by row (width *
// height colours); empty when they cannot be read. The window must be
// mapped and exposed.
std::vector<FXColor> window_pixels(FXWindow* window);

#endif
