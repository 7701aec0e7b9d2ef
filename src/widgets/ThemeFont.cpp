#include "widgets/ThemeFont.h"

#include <X11/Xft/Xft.h>

#include <algorithm>
#include <cstring>

namespace {
// Capitals with accents above them and letters with hooks and tails below,
// from the alphabets catalogue names are written in.
const char TALL_LETTERS[] = "ĄČĘĖĮŠŲŪŽÅÄÖÜÉÓŁŚŹŻŃĆÑЁЙ";
const char DEEP_LETTERS[] = "ąęįųgjpqyçşţ";
}  // namespace

FXIMPLEMENT(ThemeFont, FXFont, NULL, 0)

ThemeFont::ThemeFont(FXApp* app, const FXFontDesc& desc) : FXFont(app, desc) {}

void ThemeFont::create() {
  const bool was_created = xid != 0;
  FXFont::create();
  if (!was_created && xid) measure();
}

void ThemeFont::detach() {
  FXFont::detach();
  extra_above = extra_below = 0;
}

void ThemeFont::destroy() {
  FXFont::destroy();
  extra_above = extra_below = 0;
}

// With Xft the toolkit's font handle is the XftFont; the ink extents of the
// sample letters say how far they reach from the baseline.
void ThemeFont::measure() {
  XftFont* face = static_cast<XftFont*>(font);
  Display* display = static_cast<Display*>(getApp()->getDisplay());
  if (!face || !display) return;
  XGlyphInfo tall;
  XftTextExtentsUtf8(display, face, reinterpret_cast<const FcChar8*>(TALL_LETTERS),
                     static_cast<int>(std::strlen(TALL_LETTERS)), &tall);
  XGlyphInfo deep;
  XftTextExtentsUtf8(display, face, reinterpret_cast<const FcChar8*>(DEEP_LETTERS),
                     static_cast<int>(std::strlen(DEEP_LETTERS)), &deep);
  // y is the distance from the baseline up to the top of the ink.
  extra_above = std::max(0, static_cast<int>(tall.y) - face->ascent);
  extra_below = std::max(0, static_cast<int>(deep.height) - static_cast<int>(deep.y) - face->descent);
}

FXint ThemeFont::getFontHeight() const { return FXFont::getFontHeight() + extra_above + extra_below; }
FXint ThemeFont::getFontAscent() const { return FXFont::getFontAscent() + extra_above; }
FXint ThemeFont::getFontDescent() const { return FXFont::getFontDescent() + extra_below; }
FXint ThemeFont::getFontSpacing() const { return FXFont::getFontSpacing() + extra_above + extra_below; }
FXint ThemeFont::getTextHeight(const FXString& string) const {
  return getTextHeight(string.text(), static_cast<FXuint>(string.length()));
}
FXint ThemeFont::getTextHeight(const FXchar* string, FXuint length) const {
  return FXFont::getTextHeight(string, length) + extra_above + extra_below;
}
