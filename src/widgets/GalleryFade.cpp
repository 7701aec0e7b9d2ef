/*
 * Reads the weight before stepping the phase, so once it passes 254 the next picture becomes
 * current and the index wraps to 0.
 */
#include "widgets/GalleryFade.h"

#include <cmath>

int GalleryFade::weight() const { return static_cast<int>(std::sin(cur_alpha_pos) * 128.0 + 128.0); }

int GalleryFade::next_image(int count) const { return image_pos + 1 < count ? image_pos + 1 : 0; }

void GalleryFade::advance(int count) {
  const int a = weight();
  cur_alpha_pos += kStep;
  if (a > 254) {
    image_pos += 1;
    cur_alpha_pos = kStartPhase;
  }
  if (image_pos >= count) image_pos = 0;
}
