#include "visual/TreemapPicture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "catalogue/display_text.h"
#include "catalogue/search_results.h"
#include "i18n/i18n.h"
#include "vantis.h"
#include "visual/LabelFont.h"
#include "visual/size_text.h"
#include "widgets/CustomFXTreeItem.h"

const FXColor TreemapPicture::SMALL_ENTRIES_COLOUR = FXRGB(150, 150, 150);

namespace {

const FXColor BACKGROUND = FXRGB(255, 255, 255);
const FXColor TITLE_BACK = FXRGB(52, 58, 64);
const FXColor TITLE_TEXT = FXRGB(255, 255, 255);
const FXColor LEGEND_BACK = FXRGB(239, 239, 239);
const FXColor LEGEND_TEXT = FXRGB(20, 20, 20);
const FXColor LABEL_BACK = FXRGB(0, 0, 0);
const unsigned LABEL_BACK_ALPHA = 150;
const FXColor LABEL_TEXT = FXRGB(255, 255, 255);

const int TITLE_HEIGHT = 22;
const int LEGEND_LINE = 20;
const int LEGEND_SWATCH = 12;
const int LEGEND_GAP = 16;
const int PAD = 6;
// Labels are drawn, largest areas first, until this many fit.
const size_t MAX_LABELS = 400;
// Directories deeper below the map's own are not named: their names would
// hide the map of a large catalogue.
const int MAX_LABELLED_DEPTH = 2;

// The light of the cushions: ambient and diffuse shares, and a direction
// from the upper left, slightly above the picture's plane.
const double AMBIENT = 40.0 / 255.0;
const double DIFFUSE = 215.0 / 255.0;
const double LIGHT_X = -0.09759;
const double LIGHT_Y = -0.19518;
const double LIGHT_Z = 0.9759;

const LabelFont& label_font() {
  static const LabelFont font(12, false);
  return font;
}
const LabelFont& title_font() {
  static const LabelFont font(13, true);
  return font;
}

std::string readable_name(const CustomFXTreeItem* item) {
  vn_text* name;
  vn_text* comment;
  if (!record_texts(item->getData(), name, comment)) return std::string();
  return readable_text(name->text(), REPLACEMENT_MARK).text();
}

struct LegendEntry {
  FXColor colour;
  std::string text;
  int x, line;
};

// The legend's entries placed in lines of the given width.
std::vector<LegendEntry> legend_entries(int width, int& lines) {
  std::vector<LegendEntry> entries;
  const LabelFont& font = label_font();
  for (int k = 0; k < FILE_KIND_COUNT; ++k) {
    const FileKind kind = static_cast<FileKind>(k);
    entries.push_back({kind_colour(kind), getstring(kind_text(kind)), 0, 0});
  }
  entries.push_back({TreemapPicture::SMALL_ENTRIES_COLOUR, getstring(245), 0, 0});
  int x = PAD;
  lines = 1;
  for (LegendEntry& e : entries) {
    const int w = LEGEND_SWATCH + 5 + font.width(e.text);
    if (x > PAD && x + w > width - PAD) {
      x = PAD;
      ++lines;
    }
    e.x = x;
    e.line = lines - 1;
    x += w + LEGEND_GAP;
  }
  return entries;
}

// A label cut shorter than this many letters tells too little to be shown.
const size_t MIN_CUT_LETTERS = 8;

size_t letters(const std::string& text) {
  size_t n = 0;
  for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// text fitted into width, or empty when the cut would leave too little.
std::string label_line(const LabelFont& font, const std::string& text, int width) {
  std::string line = font.fit(text, width);
  return line == text || letters(line) > MIN_CUT_LETTERS ? line : std::string();
}

struct Box {
  int x, y, w, h;
  bool overlaps(const Box& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
};

}  // namespace

void TreemapPicture::draw(const CustomFXTreeItem* item, int width, int height) {
  picture = RgbImage(width, height, BACKGROUND);
  const bool bands = width >= MIN_BANDED_WIDTH && height >= MIN_BANDED_HEIGHT && label_font().valid();
  int legend_lines = 0;
  if (bands) legend_entries(width, legend_lines);
  const int top = bands ? TITLE_HEIGHT : 0;
  const int bottom = bands ? legend_lines * LEGEND_LINE : 0;
  area = TreemapLayout::PixelRect{0, top, picture.width(), std::max(picture.height() - top - bottom, 0)};
  map.build(item, area.x, area.y, area.w, area.h);
  paint_areas();
  paint_labels();
  if (!bands) return;
  paint_title(item);
  paint_legend(area.y + area.h);
}

// Each area that no other covers (a file, a directory's small entries, a
// directory whose entries take no space) is shaded as the cushion of its
// node and its ancestors: the surface's slope at each pixel decides how
// much of the light it catches.
void TreemapPicture::paint_areas() {
  for (const TreemapLayout::Node& n : map.nodes()) {
    if (n.children) continue;
    const TreemapLayout::PixelRect r = TreemapLayout::pixel_rect(n);
    if (r.w <= 0 || r.h <= 0) continue;
    const FXColor base = n.type == TreemapLayout::NodeType::FILE ? kind_colour(n.kind) : SMALL_ENTRIES_COLOUR;
    const double red = FXREDVAL(base), green = FXGREENVAL(base), blue = FXBLUEVAL(base);
    for (int y = r.y; y < r.y + r.h; ++y) {
      const double ny = -(2 * n.ay * (y + 0.5) + n.by);
      FXColor* p = picture.row(y) + r.x;
      for (int x = r.x; x < r.x + r.w; ++x, ++p) {
        const double nx = -(2 * n.ax * (x + 0.5) + n.bx);
        const double facing = (nx * LIGHT_X + ny * LIGHT_Y + LIGHT_Z) / std::sqrt(nx * nx + ny * ny + 1);
        const double light = AMBIENT + DIFFUSE * std::max(facing, 0.0);
        *p = FXRGB(static_cast<FXuint>(red * light), static_cast<FXuint>(green * light),
                   static_cast<FXuint>(blue * light));
      }
    }
  }
}

// Names on the largest areas: a directory's name and size in its upper left
// corner (two levels down at most), a file's name (and its size when there
// is room) in its middle,
// each on a dark plate; a label that would cover another is left out.
void TreemapPicture::paint_labels() {
  const LabelFont& font = label_font();
  if (!font.valid()) return;
  const int line = font.line_height();
  std::vector<int> order;
  const std::vector<TreemapLayout::Node>& nodes = map.nodes();
  for (size_t i = 1; i < nodes.size(); ++i) {
    if (nodes[i].type == TreemapLayout::NodeType::SMALL_ENTRIES) continue;
    if (nodes[i].type == TreemapLayout::NodeType::DIRECTORY && nodes[i].depth > MAX_LABELLED_DEPTH) continue;
    const TreemapLayout::PixelRect r = TreemapLayout::pixel_rect(nodes[i]);
    if (r.w >= 3 * line && r.h >= line + 2 * PAD) order.push_back(static_cast<int>(i));
  }
  auto area_of = [&](int i) {
    const TreemapLayout::PixelRect r = TreemapLayout::pixel_rect(nodes[static_cast<size_t>(i)]);
    return static_cast<long>(r.w) * r.h;
  };
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return area_of(a) > area_of(b); });

  std::vector<Box> placed;
  for (int i : order) {
    if (placed.size() == MAX_LABELS) break;
    const TreemapLayout::Node& n = nodes[static_cast<size_t>(i)];
    const TreemapLayout::PixelRect r = TreemapLayout::pixel_rect(n);
    const bool dir = n.type == TreemapLayout::NodeType::DIRECTORY;
    std::vector<std::string> lines;
    const std::string name = readable_name(n.item);
    const std::string size = short_size(n.size);
    if (dir) {
      // The size goes when the name alone fits.
      std::string both = font.fit(name + "  " + size, r.w - 2 * PAD);
      lines.push_back(both == name + "  " + size ? both : label_line(font, name, r.w - 2 * PAD));
    } else {
      lines.push_back(label_line(font, name, r.w - 2 * PAD));
      if (r.h >= 2 * line + 2 * PAD && font.width(size) <= r.w - 2 * PAD) lines.push_back(size);
    }
    if (lines[0].empty()) continue;
    int w = 0;
    for (const std::string& l : lines) w = std::max(w, font.width(l));
    Box box{0, 0, w + 6, static_cast<int>(lines.size()) * line + 2};
    box.x = dir ? r.x + 2 : r.x + (r.w - box.w) / 2;
    box.y = dir ? r.y + 2 : r.y + (r.h - box.h) / 2;
    if (std::any_of(placed.begin(), placed.end(), [&](const Box& b) { return b.overlaps(box); })) continue;
    placed.push_back(box);
    picture.blend_rect(box.x, box.y, box.w, box.h, LABEL_BACK, LABEL_BACK_ALPHA);
    for (size_t l = 0; l < lines.size(); ++l) {
      const int x = box.x + (box.w - font.width(lines[l])) / 2;
      font.draw(picture, x, box.y + 1 + static_cast<int>(l) * line + font.ascent(), lines[l], LABEL_TEXT);
    }
  }
}

void TreemapPicture::paint_title(const CustomFXTreeItem* item) {
  picture.fill_rect(0, 0, picture.width(), TITLE_HEIGHT, TITLE_BACK);
  if (!item) return;
  const LabelFont& font = title_font();
  const std::string size = short_size(entry_size(item));
  const int size_width = font.width(size);
  const int baseline = (TITLE_HEIGHT - font.line_height()) / 2 + font.ascent();
  const std::string path = readable_text(entry_path(item).text(), REPLACEMENT_MARK).text();
  font.draw(picture, PAD, baseline, font.fit(path, picture.width() - 4 * PAD - size_width), TITLE_TEXT);
  font.draw(picture, picture.width() - PAD - size_width, baseline, size, TITLE_TEXT);
}

void TreemapPicture::paint_legend(int top) {
  picture.fill_rect(0, top, picture.width(), picture.height() - top, LEGEND_BACK);
  const LabelFont& font = label_font();
  int lines = 0;
  for (const LegendEntry& e : legend_entries(picture.width(), lines)) {
    const int y = top + e.line * LEGEND_LINE;
    const int swatch_y = y + (LEGEND_LINE - LEGEND_SWATCH) / 2;
    picture.fill_rect(e.x, swatch_y, LEGEND_SWATCH, LEGEND_SWATCH, RgbImage::mix(e.colour, FXRGB(0, 0, 0), 90));
    picture.fill_rect(e.x + 1, swatch_y + 1, LEGEND_SWATCH - 2, LEGEND_SWATCH - 2, e.colour);
    font.draw(picture, e.x + LEGEND_SWATCH + 5, y + (LEGEND_LINE - font.line_height()) / 2 + font.ascent(), e.text,
              LEGEND_TEXT);
  }
}

FXString TreemapPicture::describe(const TreemapLayout::Node& node) {
  const FXString path = readable_text(entry_path(node.item).text());
  FXString text;
  if (node.type == TreemapLayout::NodeType::SMALL_ENTRIES) {
    text.format(getstring(246), path.text(), grouped_number(node.entries).c_str(), short_size(node.size).c_str());
    return text;
  }
  text.format("%s — %s (%s B)", path.text(), short_size(node.size).c_str(), grouped_number(node.size).c_str());
  return text;
}
