#ifndef VANTIS_VISUAL_TREEMAP_PICTURE_H
#define VANTIS_VISUAL_TREEMAP_PICTURE_H

// The size map as a picture: a band with the directory's path and size at
// the top, the map of its entries (TreemapLayout) with cushion shading in
// each kind's colour and the names and sizes of large areas, and a legend
// of the colours at the bottom. Small pictures get the map alone.
//
// The whole picture is drawn into an RgbImage, every area in one pass over
// its pixels, so the viewer shows it with one image and vantis-cat writes
// the same pixels to a PNG file; nothing needs a display. One thread at a
// time draws (the fonts keep the letters they rendered).

#include <fx.h>

#include "visual/RgbImage.h"
#include "visual/TreemapLayout.h"

class CustomFXTreeItem;

class TreemapPicture {
 public:
  // Pictures at least this large get the title and the legend.
  static constexpr int MIN_BANDED_WIDTH = 240;
  static constexpr int MIN_BANDED_HEIGHT = 120;

  // The colour of a directory's small entries merged into one area.
  static const FXColor SMALL_ENTRIES_COLOUR;

  // Draws the map of item (a directory; a file fills the map alone) in a
  // picture of width × height pixels, replacing the previous one.
  void draw(const CustomFXTreeItem* item, int width, int height);

  const RgbImage& image() const { return picture; }
  const TreemapLayout& layout() const { return map; }
  // Where the map lies in the picture.
  const TreemapLayout::PixelRect& map_area() const { return area; }

  // What the status line says about a node: its path and size; for a
  // directory's small entries, the directory's path, their number and size.
  static FXString describe(const TreemapLayout::Node& node);

 private:
  void paint_areas();
  void paint_labels();
  void paint_title(const CustomFXTreeItem* item);
  void paint_legend(int top);

  RgbImage picture;
  TreemapLayout map;
  TreemapLayout::PixelRect area{0, 0, 0, 0};
};

#endif
