// The built-in pictures: every array must be a complete file of the format
// its users decode it with, come out of the toolkit at the size the windows
// are laid out for, and the icons must let the background show through their
// corners on every background colour of the theme.

#include <fx.h>
#include <FXICOIcon.h>
#include <FXPNGIcon.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "gui_harness.h"
#include "images.h"

namespace {

enum class Format { PngPalette, PngRgb, PngRgba, Ico8Bit };

// What the corners of the decoded picture must be: see-through for icons
// drawn over list rows and buttons, opaque for the splash (which would
// otherwise be shaped) and for the pictures whose alpha nobody reads.
enum class Corners { Clear, Solid };

struct Picture {
  const char* name;
  const unsigned char* data;
  size_t size;
  Format format;
  int width;
  int height;
  Corners corners;
};

void PrintTo(const Picture& pic, std::ostream* os) { *os << pic.name; }

#define PICTURE(array, ...) Picture{#array, array, sizeof(array), __VA_ARGS__}

const Picture kPictures[] = {
    PICTURE(icon_dir, Format::PngPalette, 16, 16, Corners::Clear),
    PICTURE(icon_partial_dir, Format::PngRgba, 16, 16, Corners::Clear),
    PICTURE(icon_full_dir, Format::PngRgba, 16, 16, Corners::Clear),
    PICTURE(icon_file, Format::PngRgba, 16, 16, Corners::Clear),
    PICTURE(icon_check2, Format::PngRgba, 16, 16, Corners::Clear),
    PICTURE(icon_arrow_up, Format::PngRgba, 16, 16, Corners::Clear),
    PICTURE(icon_arrow_down, Format::PngRgba, 16, 16, Corners::Clear),
    PICTURE(g_folder_icon, Format::PngPalette, 16, 16, Corners::Clear),
    PICTURE(icon_splash, Format::PngRgba, 309, 150, Corners::Solid),
    PICTURE(g_window_icon, Format::Ico8Bit, 16, 16, Corners::Clear),
    PICTURE(raw_blue_arrow, Format::PngRgba, 12, 12, Corners::Clear),
    PICTURE(raw_check_icon, Format::PngPalette, 12, 12, Corners::Clear),
    PICTURE(raw_error_icon, Format::PngRgb, 12, 12, Corners::Solid),
    PICTURE(raw_background_image, Format::PngRgba, 6, 42, Corners::Solid),
    PICTURE(raw_logo_image, Format::PngRgba, 89, 27, Corners::Clear),
    PICTURE(img_1, Format::PngRgba, 300, 133, Corners::Solid),
    PICTURE(img_2, Format::PngRgba, 300, 133, Corners::Solid),
    PICTURE(img_3, Format::PngRgba, 300, 133, Corners::Solid),
    PICTURE(img_4, Format::PngRgba, 300, 133, Corners::Solid),
    PICTURE(img_5, Format::PngRgba, 300, 133, Corners::Solid),
    PICTURE(img_6, Format::PngRgba, 300, 133, Corners::Solid),
    PICTURE(img_7, Format::PngRgba, 300, 133, Corners::Solid),
};

uint32_t be32(const unsigned char* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
uint32_t le16(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t le32(const unsigned char* p) { return le16(p) | le16(p + 2) << 16; }

// Walks the whole PNG file: signature, every chunk's length and CRC, the
// header, the palette, the image data inflated to exactly the rows the
// header announces, and the end chunk as the last bytes. Returns what is
// wrong, or an empty text.
std::string png_problem(const Picture& pic) {
  static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const unsigned char* p = pic.data;
  const size_t n = pic.size;
  if (n < 8 || memcmp(p, signature, 8) != 0) return "no PNG signature";
  int colour_type = -1;
  bool palette = false, ended = false;
  std::vector<unsigned char> compressed;
  for (size_t at = 8; at < n;) {
    if (ended) return "bytes after IEND";
    if (n - at < 12) return "truncated chunk header";
    const uint32_t length = be32(p + at);
    if (length > n - at - 12) return "chunk longer than the file";
    const std::string type(reinterpret_cast<const char*>(p + at + 4), 4);
    const unsigned char* body = p + at + 8;
    const uLong crc = crc32(0, p + at + 4, 4 + length);
    if (crc != be32(body + length)) return "bad CRC in " + type;
    if (at == 8) {
      if (type != "IHDR" || length != 13) return "first chunk is not IHDR";
      if (int(be32(body)) != pic.width || int(be32(body + 4)) != pic.height)
        return "IHDR size " + std::to_string(be32(body)) + "x" + std::to_string(be32(body + 4));
      if (body[8] != 8) return "bit depth " + std::to_string(body[8]);
      colour_type = body[9];
      if (body[10] != 0 || body[11] != 0 || body[12] != 0) return "unusual compression, filter or interlace";
    } else if (type == "PLTE") {
      palette = length > 0 && length % 3 == 0 && length / 3 <= 256;
    } else if (type == "IDAT") {
      compressed.insert(compressed.end(), body, body + length);
    } else if (type == "IEND") {
      ended = true;
    }
    at += 12 + length;
  }
  if (!ended) return "no IEND";
  const int wanted = pic.format == Format::PngPalette ? 3 : pic.format == Format::PngRgb ? 2 : 6;
  if (colour_type != wanted)
    return "colour type " + std::to_string(colour_type) + ", wanted " + std::to_string(wanted);
  const int channels = colour_type == 3 ? 1 : colour_type == 2 ? 3 : 4;
  if (colour_type == 3 && !palette) return "palette picture without a valid PLTE";
  const size_t row = 1 + size_t(pic.width) * channels;
  std::vector<unsigned char> raw(row * pic.height + 1);
  uLongf raw_size = raw.size();
  if (uncompress(raw.data(), &raw_size, compressed.data(), compressed.size()) != Z_OK)
    return "image data does not inflate";
  if (raw_size != row * pic.height) return "image data holds " + std::to_string(raw_size) + " bytes";
  for (int y = 0; y < pic.height; y++)
    if (raw[y * row] > 4) return "unknown filter on row " + std::to_string(y);
  return "";
}

// One icon image of 8 bits per pixel: directory, entry, bitmap header,
// 256-colour palette, the colour indices and the 1-bit AND mask, nothing more.
std::string ico_problem(const Picture& pic) {
  const unsigned char* p = pic.data;
  if (pic.size < 6 + 16 + 40) return "too short";
  if (le16(p) != 0 || le16(p + 2) != 1 || le16(p + 4) != 1) return "not a one-image icon directory";
  const unsigned char* entry = p + 6;
  if (entry[0] != pic.width || entry[1] != pic.height) return "directory entry has the wrong size";
  if (le16(entry + 6) != 8) return "directory entry is not 8 bits per pixel";
  const uint32_t bytes = le32(entry + 8), offset = le32(entry + 12);
  if (offset != 22 || offset + bytes != pic.size) return "image does not fill the rest of the file";
  const unsigned char* bmp = p + offset;
  if (le32(bmp) != 40) return "no BITMAPINFOHEADER";
  if (int(le32(bmp + 4)) != pic.width || int(le32(bmp + 8)) != 2 * pic.height)
    return "bitmap header has the wrong size";
  if (le16(bmp + 12) != 1 || le16(bmp + 14) != 8 || le32(bmp + 16) != 0)
    return "bitmap is not uncompressed 8 bits per pixel";
  const uint32_t colours = le32(bmp + 32);
  if (colours != 0 && colours != 256) return "palette of " + std::to_string(colours) + " colours";
  const uint32_t index_row = (pic.width + 3) & ~3u, mask_row = (pic.width + 31) / 32 * 4;
  if (bytes != 40 + 256 * 4 + (index_row + mask_row) * pic.height)
    return "image is not palette, indices and AND mask";
  return "";
}

std::unique_ptr<FXIcon> make_icon(FXApp* app, const Picture& pic) {
  if (pic.format == Format::Ico8Bit) return std::make_unique<FXICOIcon>(app, pic.data, 0, IMAGE_KEEP);
  return std::make_unique<FXPNGIcon>(app, pic.data, FXRGB(192, 192, 192), IMAGE_KEEP);
}

std::string name_of(const ::testing::TestParamInfo<Picture>& info) { return info.param.name; }

class ImagesFile : public ::testing::TestWithParam<Picture> {};

TEST_P(ImagesFile, IsACompleteFileOfItsFormat) {
  const Picture& pic = GetParam();
  EXPECT_EQ(pic.format == Format::Ico8Bit ? ico_problem(pic) : png_problem(pic), "");
}

INSTANTIATE_TEST_SUITE_P(, ImagesFile, ::testing::ValuesIn(kPictures), name_of);

class ImagesOnDisplay : public GuiTest, public ::testing::WithParamInterface<Picture> {};

TEST_P(ImagesOnDisplay, CreatesAtItsStatedSize) {
  const Picture& pic = GetParam();
  std::unique_ptr<FXIcon> icon = make_icon(app(), pic);
  icon->create();
  EXPECT_NE(icon->id(), 0u);
  EXPECT_EQ(icon->getWidth(), pic.width);
  EXPECT_EQ(icon->getHeight(), pic.height);
}

// Draws the icon over each background colour of the theme (list and tree
// rows, buttons and dialogs, selected rows) with a margin around it, and
// reads the result back from the display.
TEST_P(ImagesOnDisplay, CornersLetTheBackgroundShowOrCoverIt) {
  const Picture& pic = GetParam();
  std::unique_ptr<FXIcon> icon = make_icon(app(), pic);
  icon->create();
  const int w = pic.width, h = pic.height, m = 2;
  const int corners[4][2] = {{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}};
  if (pic.corners == Corners::Solid) {
    for (const auto& c : corners) EXPECT_EQ(FXALPHAVAL(icon->getPixel(c[0], c[1])), 255);
    return;
  }
  for (FXColor background : {FXRGB(255, 255, 255), FXRGB(239, 239, 239), FXRGB(103, 141, 178)}) {
    SCOPED_TRACE(::testing::Message() << "background " << std::hex << background);
    FXImage canvas(app(), nullptr, IMAGE_KEEP | IMAGE_OWNED, w + 2 * m, h + 2 * m);
    canvas.create();
    {
      FXDCWindow dc(&canvas);
      dc.setForeground(background);
      dc.fillRectangle(0, 0, w + 2 * m, h + 2 * m);
      dc.drawIcon(icon.get(), m, m);
    }
    canvas.restore();
    const FXColor shown_background = canvas.getPixel(0, 0);
    for (const auto& c : corners) EXPECT_EQ(canvas.getPixel(m + c[0], m + c[1]), shown_background);
    int painted = 0;
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) painted += canvas.getPixel(m + x, m + y) != shown_background;
    EXPECT_GT(painted, w * h / 8) << "the picture hardly shows";
  }
}

INSTANTIATE_TEST_SUITE_P(, ImagesOnDisplay, ::testing::ValuesIn(kPictures), name_of);

}  // namespace

namespace {

// The gallery prints its version in black at its lower left corner, over
// whichever two pictures it is blending: that corner must be light in all.
TEST(GalleryPictures, LeaveTheVersionCornerLight) {
  const unsigned char* photographs[] = {img_1, img_2, img_3, img_4, img_5, img_6, img_7};
  for (int k = 0; k < 7; k++) {
    FXPNGImage image(test_app(), photographs[k], IMAGE_KEEP);
    ASSERT_EQ(image.getWidth(), 300);
    int darkest = 255;
    for (int y = 133 - 28; y < 133 - 4; y++)
      for (int x = 6; x < 44; x++) {
        const FXColor c = image.getPixel(x, y);
        darkest = std::min(darkest, std::max({int(FXREDVAL(c)), int(FXGREENVAL(c)), int(FXBLUEVAL(c))}));
      }
    EXPECT_GE(darkest, 150) << "img_" << k + 1;
  }
}

}  // namespace
