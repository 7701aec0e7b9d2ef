#ifndef VANTIS_THEME_FONT_H
#define VANTIS_THEME_FONT_H

#include <fx.h>

// The application's normal font. Some faces report an ascent that stops
// below the accents of capital letters: Nimbus Sans, which "Helvetica"
// resolves to, reports 10 pixels at its default size while "Š", "Ž" and
// "Č" reach 13. A one-line text field places the text by the ascent and
// clips it at its frame, so it cut those accents off. This font measures
// how far the tallest capitals and the deepest descenders of the catalogue's
// languages reach once it exists on the display, and reports an ascent and
// a descent that hold them: every field, label, list and dialog of the
// application, the toolkit's own included, then gives them room.
class ThemeFont : public FXFont {
  FXDECLARE(ThemeFont)

 protected:
  ThemeFont() {}

 public:
  ThemeFont(FXApp* app, const FXFontDesc& desc);

  virtual void create();
  virtual void detach();
  virtual void destroy();

  virtual FXint getFontHeight() const;
  virtual FXint getFontAscent() const;
  virtual FXint getFontDescent() const;
  virtual FXint getFontSpacing() const;
  virtual FXint getTextHeight(const FXString& string) const;
  virtual FXint getTextHeight(const FXchar* string, FXuint length) const;

  // Pixels added above the face's own ascent and below its descent.
  FXint extra_ascent() const { return extra_above; }
  FXint extra_descent() const { return extra_below; }

 private:
  void measure();

  FXint extra_above = 0;
  FXint extra_below = 0;
};

#endif
