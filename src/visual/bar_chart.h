#ifndef VANTIS_VISUAL_BAR_CHART_H
#define VANTIS_VISUAL_BAR_CHART_H

// Horizontal bars, one row each: a label, a bar as long as the value is
// large against the largest, and a text after the bar. Drawn into an
// RgbImage with the size map's fonts, without a display.

#include <fx.h>

#include <string>
#include <vector>

#include "visual/RgbImage.h"

struct ChartBar {
  std::string label;
  FXulong value;
  std::string text;
  FXColor colour;
};

// A picture width pixels wide and one row per bar high (at least one row).
RgbImage draw_bar_chart(const std::vector<ChartBar>& bars, int width);

// The height of one row.
const int BAR_CHART_ROW = 22;

#endif
