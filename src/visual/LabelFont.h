#ifndef VANTIS_VISUAL_LABEL_FONT_H
#define VANTIS_VISUAL_LABEL_FONT_H

#include <fx.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "visual/RgbImage.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;

// Text drawn into an RgbImage without a display: the sans-serif face that
// fontconfig picks (DejaVu Sans on Debian), rendered by FreeType, so the
// viewer and vantis-cat draw the same letters. Texts are UTF-8; a byte that
// is not part of a well-formed sequence is drawn as U+FFFD.
//
// Rendered letters are kept for the next text, so one object is used by one
// thread at a time.
class LabelFont {
 public:
  LabelFont(int pixel_size, bool bold);
  ~LabelFont();
  LabelFont(const LabelFont&) = delete;
  LabelFont& operator=(const LabelFont&) = delete;

  // False when no font could be found or opened: nothing is drawn then, and
  // every text is 0 pixels wide.
  bool valid() const { return face != nullptr; }

  // Pixels from the top of a line to its baseline, and from one line's top
  // to the next.
  int ascent() const { return line_ascent; }
  int line_height() const { return line_step; }

  int width(const std::string& text) const;

  // Draws text with its baseline at y, starting at x.
  void draw(RgbImage& image, int x, int y, const std::string& text, FXColor colour) const;

  // text when it is at most max_width pixels wide; else its longest start
  // that is, with "…" after it; empty when not even one letter fits so.
  std::string fit(const std::string& text, int max_width) const;

 private:
  struct Glyph {
    int advance = 0;
    int left = 0;
    int top = 0;
    int columns = 0;
    int rows = 0;
    std::vector<unsigned char> coverage;
  };

  const Glyph& glyph(FXwchar c) const;

  FT_LibraryRec_* library = nullptr;
  FT_FaceRec_* face = nullptr;
  int line_ascent = 0;
  int line_step = 0;
  mutable std::unordered_map<FXwchar, Glyph> glyphs;
};

#endif
