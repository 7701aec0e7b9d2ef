/*
 * Turns UTF-8 text into pixels. font_file asks fontconfig, configured once per process, for a
 * sans-serif face, and the constructor opens it with FreeType at the given pixel size. glyph
 * renders each code point once into a cached coverage bitmap. width, draw and fit all decode with
 * next_char and sum the same rounded advances, so a fitted text is as wide as it draws.
 */
#include "visual/LabelFont.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>

#include "debug.h"

namespace {

const FXwchar REPLACEMENT = 0xFFFD;
const char ELLIPSIS[] = "\xE2\x80\xA6";

// The code point at text[i], moving i past it; an ill-formed byte is one
// REPLACEMENT.
FXwchar next_char(const std::string& text, size_t& i) {
  // i is already past the lead, so on any failure only that byte is consumed; a stray continuation
  // byte (0x80 to 0xBF) falls to the final else as one REPLACEMENT.
  const unsigned char lead = static_cast<unsigned char>(text[i++]);
  if (lead < 0x80) return lead;
  int more;
  // Leads 0xC0, 0xC1 and those above 0xF4 only begin overlong or out-of-range sequences, so
  // two-byte overlongs need no later check.
  if (lead >= 0xC2 && lead <= 0xDF)
    more = 1;
  else if (lead >= 0xE0 && lead <= 0xEF)
    more = 2;
  else if (lead >= 0xF0 && lead <= 0xF4)
    more = 3;
  else
    return REPLACEMENT;
  FXwchar c = lead & (0x3F >> more);
  size_t j = i;
  for (int k = 0; k < more; ++k, ++j) {
    if (j >= text.size() || (static_cast<unsigned char>(text[j]) & 0xC0) != 0x80) return REPLACEMENT;
    c = (c << 6) | (static_cast<unsigned char>(text[j]) & 0x3F);
  }
  // Example: E0 80 80 decodes to 0, below 0x800, so it is overlong; surrogates and values past
  // 0x10FFFF are refused too.
  const bool overlong = (more == 2 && c < 0x800) || (more == 3 && c < 0x10000);
  if (overlong || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return REPLACEMENT;
  i = j;
  return c;
}

// The fonts' configuration, read once for the process and released at its
// end (fontconfig's own default configuration would stay allocated).
class FontChoice {
 public:
  FontChoice() : config(FcInitLoadConfigAndFonts()) {}
  ~FontChoice() {
    if (config) FcConfigDestroy(config);
  }
  FontChoice(const FontChoice&) = delete;
  FontChoice& operator=(const FontChoice&) = delete;
  FcConfig* get() const { return config; }

 private:
  FcConfig* config;
};

// The file of the face fontconfig chooses for a sans-serif text.
std::string font_file(bool bold, int& index) {
  // A function-local static: loaded on the first call only, destroyed at exit.
  static const FontChoice choice;
  std::string file;
  if (!choice.get()) return file;
  FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(bold ? "DejaVu Sans:bold" : "DejaVu Sans"));
  if (!wanted) return file;
  FcConfigSubstitute(choice.get(), wanted, FcMatchPattern);
  FcDefaultSubstitute(wanted);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(choice.get(), wanted, &result);
  FcChar8* path = nullptr;
  if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path) {
    file = reinterpret_cast<const char*>(path);
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
  }
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(wanted);
  return file;
}

}  // namespace

LabelFont::LabelFont(int pixel_size, bool bold) {
  int index = 0;
  const std::string file = font_file(bold, index);
  if (file.empty()) {
    DBG_LOG("no font for the map's labels");
    return;
  }
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) return;
  // Stored before the face is opened, so the destructor releases the library even when a later
  // step fails and face stays null.
  library = lib;
  FT_Face f = nullptr;
  if (FT_New_Face(lib, file.c_str(), index, &f) != 0) {
    DBG_LOG("cannot open the font %s", log_escape(file.c_str()).c_str());
    return;
  }
  if (FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(pixel_size)) != 0) {
    FT_Done_Face(f);
    return;
  }
  face = f;
  // Metrics are 26.6 fixed point, and adding 63 rounds up: an ascender of 720 (11.25 px) gives 783
  // >> 6 = 12.
  line_ascent = static_cast<int>((f->size->metrics.ascender + 63) >> 6);
  line_step = static_cast<int>((f->size->metrics.height + 63) >> 6);
}

LabelFont::~LabelFont() {
  if (face) FT_Done_Face(face);
  if (library) FT_Done_FreeType(library);
}

const LabelFont::Glyph& LabelFont::glyph(FXwchar c) const {
  auto found = glyphs.find(c);
  if (found != glyphs.end()) return found->second;
  // Created before loading, so a glyph that fails stays cached with no advance or pixels and is
  // not retried; unordered_map references stay valid as it grows.
  Glyph& g = glyphs[c];
  FT_UInt index = FT_Get_Char_Index(face, c);
  // A character the face lacks is drawn as U+FFFD, or glyph 0 when that is missing too.
  if (!index) index = FT_Get_Char_Index(face, REPLACEMENT);
  if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) return g;
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  // Rounded to the nearest pixel: 420 (6.5625 px) + 32 = 452 >> 6 = 7.
  g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return g;
  g.columns = static_cast<int>(bitmap.width);
  g.rows = static_cast<int>(bitmap.rows);
  g.coverage.resize(static_cast<size_t>(g.columns) * static_cast<size_t>(g.rows));
  for (int r = 0; r < g.rows; ++r)
    for (int col = 0; col < g.columns; ++col)
      g.coverage[static_cast<size_t>(r * g.columns + col)] = bitmap.buffer[r * bitmap.pitch + col];
  return g;
}

int LabelFont::width(const std::string& text) const {
  if (!face) return 0;
  int w = 0;
  for (size_t i = 0; i < text.size();) w += glyph(next_char(text, i)).advance;
  return w;
}

void LabelFont::draw(RgbImage& image, int x, int y, const std::string& text, FXColor colour) const {
  if (!face) return;
  for (size_t i = 0; i < text.size();) {
    const Glyph& g = glyph(next_char(text, i));
    // Rows start g.top above the baseline y, columns g.left after the pen; blend drops pixels
    // outside the image.
    for (int r = 0; r < g.rows; ++r)
      for (int col = 0; col < g.columns; ++col)
        if (unsigned cover = g.coverage[static_cast<size_t>(r * g.columns + col)])
          image.blend(x + g.left + col, y - g.top + r, colour, cover);
    x += g.advance;
  }
}

std::string LabelFont::fit(const std::string& text, int max_width) const {
  if (width(text) <= max_width) return text;
  const int room = max_width - width(ELLIPSIS);
  int used = 0;
  size_t end = 0;
  for (size_t i = 0; i < text.size();) {
    const int advance = glyph(next_char(text, i)).advance;
    if (used + advance > room) break;
    used += advance;
    // end is the byte offset after the last fitting character, so the cut never splits a
    // well-formed sequence. Example: max_width 50, an ellipsis 8 wide and letters 7 wide give room
    // 42, six letters.
    end = i;
  }
  return end ? text.substr(0, end) + ELLIPSIS : std::string();
}
