#ifndef VANTIS_VISUAL_RGB_IMAGE_H
#define VANTIS_VISUAL_RGB_IMAGE_H

#include <fx.h>

#include <vector>

// A picture in memory, row by row from the top, one FXColor per pixel (the
// toolkit's own order of bytes, so an FXImage can show it as it is). The
// drawing calls clip to the picture.
class RgbImage {
 public:
  RgbImage() = default;
  RgbImage(int width, int height, FXColor fill);

  int width() const { return w; }
  int height() const { return h; }
  FXColor* row(int y) { return data.data() + static_cast<size_t>(y) * static_cast<size_t>(w); }
  const FXColor* row(int y) const { return data.data() + static_cast<size_t>(y) * static_cast<size_t>(w); }
  FXColor at(int x, int y) const { return row(y)[x]; }
  const FXColor* pixels() const { return data.data(); }

  void fill_rect(int x, int y, int width, int height, FXColor colour);
  // Mixes colour into the rectangle: alpha 0 leaves it, 255 covers it.
  void blend_rect(int x, int y, int width, int height, FXColor colour, unsigned alpha);
  // Mixes colour into one pixel by coverage 0 to 255.
  void blend(int x, int y, FXColor colour, unsigned coverage) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    FXColor& p = row(y)[x];
    p = mix(p, colour, coverage);
  }

  static FXColor mix(FXColor under, FXColor over, unsigned alpha);

 private:
  // The part of a rectangle inside the picture; false when nothing is.
  bool clip(int& x, int& y, int& width, int& height) const;

  int w = 0;
  int h = 0;
  std::vector<FXColor> data;
};

#endif
