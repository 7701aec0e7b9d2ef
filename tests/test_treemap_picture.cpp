// The size map as a picture, without a display: the same tree gives the
// same pixels, each kind of file its colour, the title, the legend and the
// labels of large areas are there, the status-line texts, the PNG file and
// the statistics' bars.

#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "gui_harness.h"
#include "catalogue/display_text.h"
#include "i18n/i18n.h"
#include "shared_icons.h"
#include "test_support.h"
#include "vantis.h"
#include "visual/TreemapPicture.h"
#include "visual/bar_chart.h"
#include "visual/file_kind.h"
#include "visual/png_file.h"
#include "visual/size_text.h"
#include "widgets/CustomFXTreeList.h"

namespace {

class TreemapPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    create_shared_icons(test_app());
    shell = std::make_unique<FXMainWindow>(test_app(), "map");
    list = new CustomFXTreeList(shell.get());
    char dir_template[] = "/tmp/vantis-map-XXXXXX";
    ASSERT_NE(mkdtemp(dir_template), nullptr);
    work = dir_template;
  }
  void TearDown() override {
    std::system(("rm -rf '" + work + "'").c_str());
    shell.reset();
    delete_shared_icons();
  }

  // One file of each kind, of equal size, below "Disk".
  CustomFXTreeItem* one_of_each_kind() {
    static const char* const NAMES[] = {"a.jpg", "b.mkv", "c.mp3", "d.pdf", "e.zip", "f.exe", "g.dat"};
    CustomFXTreeItem* top = add_dir(*list, nullptr, "Disk", 7 * 1000);
    for (const char* name : NAMES) add_file(*list, top, name, 1000);
    return top;
  }

  std::unique_ptr<FXMainWindow> shell;
  CustomFXTreeList* list = nullptr;
  std::string work;
};

// The colour's channels as shares of their sum: shading changes the
// brightness of an area, not these.
std::vector<double> hue(FXColor c) {
  const double sum = FXREDVAL(c) + FXGREENVAL(c) + FXBLUEVAL(c) + 1e-9;
  return {FXREDVAL(c) / sum, FXGREENVAL(c) / sum, FXBLUEVAL(c) / sum};
}
double distance(const std::vector<double>& a, const std::vector<double>& b) {
  return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

bool has_colour(const RgbImage& image, int y0, int y1, FXColor colour) {
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.at(x, y) == colour) return true;
  return false;
}

// The pixels of a PNG file as the picture holds them; empty when it cannot
// be read.
std::vector<FXColor> read_png(const std::string& path, int& w, int& h) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  std::vector<FXColor> pixels;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return pixels;
  image.format = PNG_FORMAT_RGBA;
  std::vector<unsigned char> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return pixels;
  w = static_cast<int>(image.width);
  h = static_cast<int>(image.height);
  for (size_t i = 0; i + 3 < bytes.size(); i += 4) pixels.push_back(FXRGB(bytes[i], bytes[i + 1], bytes[i + 2]));
  return pixels;
}

}  // namespace

TEST_F(TreemapPictureTest, TheSameTreeGivesTheSamePixels) {
  CustomFXTreeItem* top = one_of_each_kind();
  TreemapPicture a, b;
  a.draw(top, 640, 400);
  b.draw(top, 640, 400);
  ASSERT_EQ(a.image().width(), 640);
  ASSERT_EQ(a.image().height(), 400);
  EXPECT_TRUE(std::equal(a.image().pixels(), a.image().pixels() + 640 * 400, b.image().pixels()));
}

TEST_F(TreemapPictureTest, EachKindHasItsColourAndTheLegendNamesThemAll) {
  CustomFXTreeItem* top = one_of_each_kind();
  TreemapPicture picture;
  picture.draw(top, 700, 400);
  const TreemapLayout::PixelRect map = picture.map_area();
  ASSERT_GT(map.y, 0) << "no title band";
  ASSERT_LT(map.y + map.h, 400) << "no legend band";
  for (const TreemapLayout::Node& n : picture.layout().nodes()) {
    if (n.type != TreemapLayout::NodeType::FILE) continue;
    // Near the area's upper left corner, away from its label.
    const TreemapLayout::PixelRect r = TreemapLayout::pixel_rect(n);
    const FXColor seen = picture.image().at(r.x + r.w / 5, r.y + r.h / 5);
    const std::vector<double> seen_hue = hue(seen);
    FileKind nearest = FileKind::OTHER;
    double best = 1e9;
    for (int k = 0; k < FILE_KIND_COUNT; ++k) {
      const double d = distance(seen_hue, hue(kind_colour(static_cast<FileKind>(k))));
      if (d < best) best = d, nearest = static_cast<FileKind>(k);
    }
    EXPECT_EQ(nearest, n.kind) << as_file(n.item->getData())->name.text();
  }
  // The legend's swatches are the kinds' colours as they are.
  for (int k = 0; k < FILE_KIND_COUNT; ++k)
    EXPECT_TRUE(has_colour(picture.image(), map.y + map.h, 400, kind_colour(static_cast<FileKind>(k)))) << k;
  EXPECT_TRUE(has_colour(picture.image(), map.y + map.h, 400, TreemapPicture::SMALL_ENTRIES_COLOUR));
}

TEST_F(TreemapPictureTest, LargeAreasCarryTheirNamesInWhite) {
  // No kind's colour is light in all three channels: such pixels are letters.
  CustomFXTreeItem* top = add_dir(*list, nullptr, "Disk", 1100);
  add_file(*list, top, "big.iso", 1000);
  add_file(*list, top, "small.iso", 100);
  TreemapPicture picture;
  picture.draw(top, 600, 300);
  auto white_in = [&](int node) {
    const TreemapLayout::PixelRect r = TreemapLayout::pixel_rect(picture.layout().nodes()[static_cast<size_t>(node)]);
    int n = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x) {
        const FXColor c = picture.image().at(x, y);
        n += FXREDVAL(c) >= 200 && FXGREENVAL(c) >= 200 && FXBLUEVAL(c) >= 200;
      }
    return n;
  };
  ASSERT_EQ(picture.layout().nodes().size(), 3u);
  EXPECT_GT(white_in(1), 40);
  // A picture too small for bands is the map alone, without labels.
  picture.draw(top, 200, 100);
  EXPECT_EQ(picture.map_area().y, 0);
  EXPECT_EQ(picture.map_area().h, 100);
}

TEST_F(TreemapPictureTest, StatusTextsNameThePathAndSize) {
  CustomFXTreeItem* top = add_dir(*list, nullptr, "Disk", 1234567 + 3);
  CustomFXTreeItem* sub = add_dir(*list, top, "bad\xff name", 1234567 + 3);
  add_file(*list, sub, "big.iso", 1234567);
  for (const char* name : {"x", "y", "z"}) add_file(*list, sub, name, 1);
  TreemapPicture picture;
  picture.draw(top, 300, 200);
  std::vector<std::string> texts;
  for (const TreemapLayout::Node& n : picture.layout().nodes()) texts.push_back(TreemapPicture::describe(n).text());
  // The byte that is not UTF-8 shows as the viewer's mark for it.
  const std::string sub_path = std::string("Disk/bad") + display_mark() + " name";
  FXString small;
  small.format(getstring(246), sub_path.c_str(), "3", "3 B");
  EXPECT_EQ(texts, (std::vector<std::string>{"Disk — 1,2 MB (1,234,570 B)",
                                             sub_path + " — 1,2 MB (1,234,570 B)",
                                             sub_path + "/big.iso — 1,2 MB (1,234,567 B)", small.text()}));
}

TEST(ShortSize, UsesPowersOf1024AndADecimalComma) {
  struct Case {
    FXulong bytes;
    const char* text;
  } cases[] = {
      {0, "0 B"},          {1023, "1023 B"},        {1024, "1,0 kB"},       {1536, "1,5 kB"},
      {102348, "99,9 kB"}, {102400, "100 kB"},      {1048575, "1024 kB"},   {1048576, "1,0 MB"},
      {2038082459, "1,9 GB"}, {~0ull, "16,0 EB"},
  };
  for (const Case& c : cases) EXPECT_EQ(short_size(c.bytes), c.text) << c.bytes;
  EXPECT_EQ(grouped_number(1234567), "1,234,567");
}

TEST_F(TreemapPictureTest, PngHoldsThePicturesPixelsAndAFailedSaveLeavesNothing) {
  CustomFXTreeItem* top = one_of_each_kind();
  TreemapPicture picture;
  picture.draw(top, 320, 200);
  const std::string path = work + "/map.png";
  ASSERT_TRUE(save_png(picture.image(), path.c_str()));
  int w = 0, h = 0;
  std::vector<FXColor> read = read_png(path, w, h);
  ASSERT_EQ(w, 320);
  ASSERT_EQ(h, 200);
  EXPECT_TRUE(std::equal(read.begin(), read.end(), picture.image().pixels()));

  // A directory in the way, or a folder that is not there: nothing is
  // written, and nothing is left beside the target.
  ASSERT_EQ(mkdir((work + "/taken.png").c_str(), 0755), 0);
  EXPECT_FALSE(save_png(picture.image(), (work + "/taken.png").c_str()));
  EXPECT_FALSE(save_png(picture.image(), (work + "/missing/map.png").c_str()));
  EXPECT_FALSE(save_png(RgbImage(), (work + "/empty.png").c_str()));
  EXPECT_EQ(std::system(("test $(ls -A '" + work + "' | wc -l) -eq 2").c_str()), 0);
}

TEST(BarChart, BarsAreAsLongAsTheirValuesAgainstTheLargest) {
  std::vector<ChartBar> bars = {{".jpg", 400, "400 B", FXRGB(0, 128, 0)},
                                {".txt", 200, "200 B", FXRGB(0, 0, 128)},
                                {"(be plėtinio)", 0, "0 B", FXRGB(128, 0, 0)}};
  RgbImage chart = draw_bar_chart(bars, 600);
  ASSERT_EQ(chart.height(), 3 * BAR_CHART_ROW);
  auto length = [&](int row, FXColor colour) {
    int n = 0;
    for (int x = 0; x < chart.width(); ++x) n += chart.at(x, row * BAR_CHART_ROW + BAR_CHART_ROW / 2) == colour;
    return n;
  };
  const int full = length(0, FXRGB(0, 128, 0));
  EXPECT_GT(full, 200);
  EXPECT_NEAR(length(1, FXRGB(0, 0, 128)), full / 2, 1);
  EXPECT_EQ(length(2, FXRGB(128, 0, 0)), 0);
}
