/*
 * Blends two pixel rectangles row by row into a third, mixing only the three low colour bytes and
 * forcing the top byte opaque.
 */
#include "widgets/image_blend.h"

void copy_image_alpha(FXColor* dst, const FXColor* src1, const FXColor* src2, int a, int w, int h, int x1, int y1,
                      int x2, int y2, int s2, int xd, int yd, int sd) {
  for (int i = 0; i < h; i++) {
    const FXColor* p = src1 + (y1 + i) * w + x1;
    const FXColor* q = src2 + (y2 + i) * s2 + x2;
    FXColor* out = dst + (yd + i) * sd + xd;
    for (int j = 0; j < w; j++) {
      FXColor mixed = 0xFF000000u;
      for (int shift = 0; shift < 24; shift += 8) {
        const int s = (p[j] >> shift) & 0xFF;
        const int t = (q[j] >> shift) & 0xFF;
        // Example: s = 100, t = 200, a = 128 gives 100 + (164 * 128) / 256 - 32 = 150; s = 0, t =
        // 255, a = 256 gives 319 - 64 = 255.
        const int r = s + ((t - s + 64) * a) / 256 - a / 4;
        mixed |= static_cast<FXColor>(r & 0xFF) << shift;
      }
      out[j] = mixed;
    }
  }
}
