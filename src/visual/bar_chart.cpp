/*
 * Draws one chart into a white RgbImage in two passes. The first pass over the bars measures the
 * widest label and text and finds the largest value. The second pass draws each row's bottom rule,
 * fitted label, scaled bar and text.
 */
#include "visual/bar_chart.h"

#include <algorithm>

#include "visual/LabelFont.h"

namespace {

const FXColor BACK = FXRGB(255, 255, 255);
const FXColor TEXT = FXRGB(20, 20, 20);
const FXColor RULE = FXRGB(225, 225, 225);
const int PAD = 6;
const int BAR_HEIGHT = 14;

const LabelFont& chart_font() {
  // Built on the first call and shared by every chart after that.
  static const LabelFont font(12, false);
  return font;
}

}  // namespace

RgbImage draw_bar_chart(const std::vector<ChartBar>& bars, int width) {
  // With no bars the picture still gets one empty row, so its height is never zero.
  const int rows = std::max<int>(static_cast<int>(bars.size()), 1);
  RgbImage image(width, rows * BAR_CHART_ROW, BACK);
  const LabelFont& font = chart_font();
  int label_width = 0, text_width = 0;
  FXulong largest = 0;
  for (const ChartBar& b : bars) {
    label_width = std::max(label_width, font.width(b.label));
    text_width = std::max(text_width, font.width(b.text));
    largest = std::max(largest, b.value);
  }
  // Labels take at most a third of the width; longer ones are shortened by fit when drawn.
  label_width = std::min(label_width, width / 3);
  const int bar_x = PAD + label_width + PAD;
  // What remains after the label, the widest text and the paddings, but never less than 1 pixel.
  const int bar_room = std::max(width - bar_x - PAD - text_width - PAD, 1);
  const int baseline_offset = (BAR_CHART_ROW - font.line_height()) / 2 + font.ascent();
  for (size_t i = 0; i < bars.size(); ++i) {
    const ChartBar& b = bars[i];
    const int y = static_cast<int>(i) * BAR_CHART_ROW;
    image.fill_rect(0, y + BAR_CHART_ROW - 1, width, 1, RULE);
    font.draw(image, PAD, y + baseline_offset, font.fit(b.label, label_width), TEXT);
    // Scaled against the largest value and rounded: value 50 of largest 200 with 300 pixels of
    // room gives 0.25 × 300 + 0.5, so 75 pixels. When every value is zero, no bars are drawn.
    const int length =
        largest ? static_cast<int>(static_cast<double>(b.value) / static_cast<double>(largest) * bar_room + 0.5) : 0;
    const int bar_y = y + (BAR_CHART_ROW - BAR_HEIGHT) / 2;
    // A nonzero value too small to round up to a pixel still gets a 1-pixel bar.
    image.fill_rect(bar_x, bar_y, std::max(length, b.value ? 1 : 0), BAR_HEIGHT, b.colour);
    font.draw(image, bar_x + length + PAD, y + baseline_offset, b.text, TEXT);
  }
  return image;
}
