/*
 * Fills and blends rectangles of a row-major pixel buffer, each clipped to the picture first, and
 * mixes colours channel by channel.
 */
#include "visual/RgbImage.h"

#include <algorithm>

// Negative sizes give an empty picture.
RgbImage::RgbImage(int width, int height, FXColor fill)
    : w(std::max(width, 0)), h(std::max(height, 0)), data(static_cast<size_t>(w) * static_cast<size_t>(h), fill) {}

bool RgbImage::clip(int& x, int& y, int& width, int& height) const {
  // The far edges are taken before the near ones are clamped, so x -3, width 10 in a picture 5
  // wide becomes x 0, width 5.
  const int x1 = std::min(x + width, w);
  const int y1 = std::min(y + height, h);
  x = std::max(x, 0);
  y = std::max(y, 0);
  width = x1 - x;
  height = y1 - y;
  return width > 0 && height > 0;
}

void RgbImage::fill_rect(int x, int y, int width, int height, FXColor colour) {
  if (!clip(x, y, width, height)) return;
  for (int r = y; r < y + height; ++r) std::fill(row(r) + x, row(r) + x + width, colour);
}

void RgbImage::blend_rect(int x, int y, int width, int height, FXColor colour, unsigned alpha) {
  if (!clip(x, y, width, height)) return;
  for (int r = y; r < y + height; ++r)
    for (FXColor* p = row(r) + x; p != row(r) + x + width; ++p) *p = mix(*p, colour, alpha);
}

FXColor RgbImage::mix(FXColor under, FXColor over, unsigned alpha) {
  // A rounded weighted average: 0 under 255 at alpha 128 gives (32640 + 127) / 255 = 128.
  auto channel = [alpha](unsigned a, unsigned b) { return (a * (255 - alpha) + b * alpha + 127) / 255; };
  return FXRGB(channel(FXREDVAL(under), FXREDVAL(over)), channel(FXGREENVAL(under), FXGREENVAL(over)),
               channel(FXBLUEVAL(under), FXBLUEVAL(over)));
}
