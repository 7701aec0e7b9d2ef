// The gallery's pixel blend and its cross-fade state, without a display.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "widgets/GalleryFade.h"
#include "widgets/image_blend.h"

namespace {

FXColor blend1(FXColor p, FXColor q, int a) {
  FXColor out = 0;
  copy_image_alpha(&out, &p, &q, a, 1, 1, 0, 0, 0, 0, 1, 0, 0, 1);
  return out;
}

TEST(ImageBlend, WorkedExamplesInEachColourByte) {
  struct Case {
    int s, t, a, expected;
  } cases[] = {
      {200, 100, 128, 150},  // 200 + (-36 * 128) / 256 - 32
      {0, 255, 256, 255},    // 0 + 319 - 64
      {100, 0, 4, 99},       // (-36 * 4) / 256 truncates to 0
  };
  for (const Case& c : cases) {
    for (int shift : {0, 8, 16}) {
      SCOPED_TRACE(::testing::Message() << "s=" << c.s << " t=" << c.t << " a=" << c.a << " byte " << shift / 8);
      const FXColor others = 0x00575757u & ~(0xFFu << shift);
      const FXColor p = others | FXColor(c.s) << shift | 0x11000000u;
      const FXColor q = others | FXColor(c.t) << shift | 0xEE000000u;
      const FXColor got = blend1(p, q, c.a);
      EXPECT_EQ(int(got >> shift & 0xFF), c.expected);
      // The other colour bytes mix 0x57 with itself: s + 64a/256 - a/4 = s.
      EXPECT_EQ(got & 0x00FFFFFFu & ~(0xFFu << shift), others);
      EXPECT_EQ(got >> 24, 255u);
    }
  }
}

// Every pair of byte values, spread over the three colour bytes, at both ends
// of the weight: weight 0 is source 1, weight 256 is source 2, and the alpha
// of both sources never shows.
TEST(ImageBlend, EndWeightsGiveOneSourceExactlyWithOpaqueAlpha) {
  std::vector<FXColor> p, q;
  for (int s = 0; s < 256; s++)
    for (int t = 0; t < 256; t++) {
      p.push_back(FXRGBA(s, 255 - t, (s * 7) & 255, t));
      q.push_back(FXRGBA(t, s, (t * 13) & 255, s));
    }
  const int w = 256, h = 256;
  std::vector<FXColor> out(p.size());
  copy_image_alpha(out.data(), p.data(), q.data(), 0, w, h, 0, 0, 0, 0, w, 0, 0, w);
  for (size_t i = 0; i < p.size(); i++) ASSERT_EQ(out[i], (p[i] & 0x00FFFFFFu) | 0xFF000000u) << i;
  copy_image_alpha(out.data(), p.data(), q.data(), 256, w, h, 0, 0, 0, 0, w, 0, 0, w);
  for (size_t i = 0; i < q.size(); i++) ASSERT_EQ(out[i], (q[i] & 0x00FFFFFFu) | 0xFF000000u) << i;
}

// A 3x2 rectangle between arrays of different row lengths: each source is
// read from its own origin and row length, the result lands at its origin in
// the destination, and nothing outside the rectangle is touched.
TEST(ImageBlend, SubRectanglesUseTheirOwnOriginsAndRowLengths) {
  auto pixel = [](int tag, int x, int y) { return FXRGBA(tag, x * 10, y * 10, 7); };
  const int w = 3, h = 2;
  struct Case {
    int x1, y1, x2, y2, s2, xd, yd, sd;
  } cases[] = {
      {0, 0, 0, 0, 3, 0, 0, 3},
      {0, 1, 2, 1, 7, 4, 3, 9},
      {1, 2, 4, 0, 7, 0, 1, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "origins " << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2 << " "
                                      << c.xd << "," << c.yd);
    std::vector<FXColor> src1(w * 6), src2(c.s2 * 6), dst(c.sd * 6, 0xDEADBEEFu);
    for (int i = 0; i < int(src1.size()); i++) src1[i] = pixel(1, i % w, i / w);
    for (int i = 0; i < int(src2.size()); i++) src2[i] = pixel(2, i % c.s2, i / c.s2);
    for (int a : {0, 256}) {
      std::fill(dst.begin(), dst.end(), 0xDEADBEEFu);
      copy_image_alpha(dst.data(), src1.data(), src2.data(), a, w, h, c.x1, c.y1, c.x2, c.y2, c.s2, c.xd, c.yd,
                       c.sd);
      for (int y = 0; y < 6; y++)
        for (int x = 0; x < c.sd; x++) {
          const int i = x - c.xd, j = y - c.yd;
          FXColor want = 0xDEADBEEFu;
          if (i >= 0 && i < w && j >= 0 && j < h)
            want = (a == 0 ? src1[(c.y1 + j) * w + c.x1 + i] : src2[(c.y2 + j) * c.s2 + c.x2 + i]) | 0xFF000000u;
          ASSERT_EQ(dst[y * c.sd + x], want) << "a=" << a << " at " << x << "," << y;
        }
    }
  }
}

// The logo is stamped by blending a region of the frame with itself as
// source 2 and destination.
TEST(ImageBlend, InPlaceOverSourceTwoMatchesASeparateDestination) {
  std::vector<FXColor> logo(2 * 2), frame(5 * 4);
  for (size_t i = 0; i < logo.size(); i++) logo[i] = FXRGBA(250 - 40 * i, 30 * i, 200, 0);
  for (size_t i = 0; i < frame.size(); i++) frame[i] = FXRGBA(11 * i, 255 - 9 * i, 5 * i, 255);
  std::vector<FXColor> separate = frame;
  copy_image_alpha(separate.data(), logo.data(), frame.data(), 75, 2, 2, 0, 0, 2, 1, 5, 2, 1, 5);
  copy_image_alpha(frame.data(), logo.data(), frame.data(), 75, 2, 2, 0, 0, 2, 1, 5, 2, 1, 5);
  EXPECT_EQ(frame, separate);
}

TEST(GalleryFade, StartsOnTheFirstPictureAtWeightZero) {
  GalleryFade fade;
  EXPECT_EQ(fade.image_pos, 0);
  EXPECT_EQ(fade.weight(), 0);
}

// Paints 1 to 101 of a fade blend towards the next picture; the 102nd shows
// it at weight 255, and after it that picture is the current one at weight 0.
TEST(GalleryFade, OneFadeTakes102Paints) {
  GalleryFade fade;
  int last = -1;
  for (int paint = 1; paint <= 101; paint++) {
    const int a = fade.weight();
    ASSERT_LT(a, 255) << "paint " << paint;
    ASSERT_GE(a, last) << "paint " << paint;
    last = a;
    fade.advance(7);
    ASSERT_EQ(fade.image_pos, 0) << "paint " << paint;
  }
  EXPECT_EQ(fade.weight(), 255);
  fade.advance(7);
  EXPECT_EQ(fade.image_pos, 1);
  EXPECT_EQ(fade.cur_alpha_pos, GalleryFade::kStartPhase);
  EXPECT_EQ(fade.weight(), 0);
}

TEST(GalleryFade, PicturesFollowInOrderAndWrap) {
  struct Case {
    int count;
    std::vector<int> shown;  // the current picture of each fade
  } cases[] = {
      {7, {0, 1, 2, 3, 4, 5, 6, 0, 1}},
      {1, {0, 0, 0}},
      {2, {0, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    GalleryFade fade;
    std::vector<int> shown;
    for (size_t n = 0; n < c.shown.size(); n++) {
      shown.push_back(fade.image_pos);
      EXPECT_EQ(fade.next_image(c.count), (fade.image_pos + 1) % c.count);
      for (int paint = 0; paint < 102; paint++) fade.advance(c.count);
    }
    EXPECT_EQ(shown, c.shown) << c.count << " pictures";
  }
}

}  // namespace
