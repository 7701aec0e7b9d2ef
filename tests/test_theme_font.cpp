// Lithuanian capitals drawn whole in one-line text fields: the theme font
// gives the accents above "Š", "Ž" and "Č" room inside the field's frame.

#include <gtest/gtest.h>

#include <vector>

#include "gui_harness.h"
#include "main.h"
#include "test_support.h"
#include "widgets/ThemeFont.h"
#include "window_pixels.h"

namespace {

class ThemeFontTest : public MainWindowFixture {
 protected:
  // The first row, from the top of a field's window, with a dark pixel
  // inside its frame: where its text's ink begins. -1 when there is none.
  static int first_ink_row(const std::vector<FXColor>& pixels, int w, int h, int border) {
    for (int y = border; y < h - border; ++y) {
      for (int x = border; x < w - border; ++x) {
        FXColor c = pixels[static_cast<size_t>(y * w + x)];
        if (FXREDVAL(c) + FXGREENVAL(c) + FXBLUEVAL(c) < 3 * 128) return y;
      }
    }
    return -1;
  }

  // A field as the dialogs build it, showing text in font, on screen: the
  // row where its ink begins, once the field has been painted.
  int ink_row_of(const char* text, FXFont* font) {
    FXMainWindow shell(app(), "field", nullptr, nullptr, DECOR_ALL, 0, 0, 300, 60);
    auto* field = new FXTextField(&shell, 20, nullptr, 0,
                                  TEXTFIELD_NORMAL | FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X, 0, 0, 0, 0, 2, 2, 2, 2);
    if (font) field->setFont(font);
    field->setText(text);
    // In a corner, clear of the splash and the main window in the middle;
    // a window of another test may still cover it.
    shell.create();
    if (!keep_pixels_offscreen(&shell)) return -3;
    shell.show(PLACEMENT_DEFAULT);
    std::vector<FXColor> pixels;
    const int w = field->getWidth();
    // Painted: the white background shows at the right end of the field.
    bool painted = pump_until([&] {
      pixels = window_pixels(field);
      return !pixels.empty() && pixels[static_cast<size_t>(field->getHeight() / 2 * w + w - 6)] == FXRGB(255, 255, 255);
    });
    if (!painted) return -2;
    return first_ink_row(pixels, w, field->getHeight(), field->getBorderWidth());
  }
};

}  // namespace

TEST_F(ThemeFontTest, CapitalsWithCaronsAreNotCutAtTheTopOfAField) {
  ASSERT_TRUE(pump_until([&] { return window->shown(); })) << "start-up did not finish";
  FXFont* theme_font = app()->getNormalFont();
  ASSERT_TRUE(theme_font->isMemberOf(FXMETACLASS(ThemeFont)));
  FXFontDesc desc;
  theme_font->getFontDesc(desc);
  EXPECT_STREQ(desc.face, "Helvetica");

  const int border = 2;
  EXPECT_GT(ink_row_of("Šeimos Žemė Čiobrelis", nullptr), border) << "the accents stay clear of the frame";
  EXPECT_GT(ink_row_of("ĄČĘĖĮŠŲŪŽ", nullptr), border);

  // The same face with its own metrics cuts them at the frame: what the
  // theme font mends.
  FXFont plain(app(), desc);
  plain.create();
  auto* theme = static_cast<ThemeFont*>(theme_font);
  // Nimbus Sans (fonts-urw-base35), the face "Helvetica" resolves to, needs
  // the room; a face that did not would leave nothing to compare here.
  ASSERT_GT(theme->extra_ascent(), 0) << desc.face << " resolves to a face whose ascent holds its accents";
  EXPECT_EQ(ink_row_of("Šeimos", &plain), border);
  EXPECT_EQ(theme->getFontAscent(), plain.getFontAscent() + theme->extra_ascent());
  EXPECT_EQ(theme->getFontHeight(),
            plain.getFontHeight() + theme->extra_ascent() + theme->extra_descent());
}
