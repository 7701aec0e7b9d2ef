#ifndef VANTIS_IMAGE_BLEND_H
#define VANTIS_IMAGE_BLEND_H

#include <fx.h>

// Mixes a w x h rectangle of two 32-bit pixel arrays into a third: weight
// a = 0 gives source 1, a = 256 gives source 2, and values in between a
// linear mix. Source 1 is read from (x1, y1) in rows of w pixels, source 2
// from (x2, y2) in rows of s2 pixels; the result goes to (xd, yd) in rows of
// sd pixels with an opaque alpha. Each colour byte of the result is
// s + ((t - s + 64) * a) / 256 - a / 4 with integer division, taken modulo
// 256. The destination may be source 2 itself, rectangle for rectangle.
void copy_image_alpha(FXColor* dst, const FXColor* src1, const FXColor* src2, int a, int w, int h, int x1, int y1,
                      int x2, int y2, int s2, int xd, int yd, int sd);

#endif
