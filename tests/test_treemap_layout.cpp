// The size map's layout without a display: a directory's entries tile its
// rectangle with neither gap nor overlap, each area in proportion to its
// entry's size, entries of size 0 take none, small ones are merged into
// their directory's area, the same tree always gives the same map; over
// hand-made and random trees, and one nested 100,000 levels deep.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "gui_harness.h"
#include "shared_icons.h"
#include "test_support.h"
#include "vantis.h"
#include "visual/TreemapLayout.h"
#include "widgets/CustomFXTreeList.h"

namespace {

using Node = TreemapLayout::Node;
using NodeType = TreemapLayout::NodeType;

class TreemapLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    create_shared_icons(test_app());
    shell = std::make_unique<FXMainWindow>(test_app(), "map");
    list = new CustomFXTreeList(shell.get());
  }
  void TearDown() override {
    shell.reset();
    delete_shared_icons();
  }

  CustomFXTreeItem* dir(CustomFXTreeItem* parent, const char* name, FXulong size = 0) {
    return add_dir(*list, parent, name, size);
  }
  CustomFXTreeItem* file(CustomFXTreeItem* parent, const char* name, FXulong size) {
    return add_file(*list, parent, name, size);
  }

  // A random tree below parent whose directory sizes are the totals of
  // their files; some files have size 0.
  FXulong random_tree(std::mt19937_64& rng, CustomFXTreeItem* parent, int depth) {
    FXulong total = 0;
    const int children = static_cast<int>(rng() % 9);
    for (int i = 0; i < children; ++i) {
      const std::string name = "e" + std::to_string(i);
      if (depth < 4 && rng() % 3 == 0) {
        CustomFXTreeItem* d = dir(parent, name.c_str());
        const FXulong size = random_tree(rng, d, depth + 1);
        as_dir(d->getData())->size = size;
        total += size;
      } else {
        const FXulong size = rng() % 5 == 0 ? 0 : FXulong(1) << (rng() % 30);
        file(parent, (name + ".jpg").c_str(), size);
        total += size;
      }
    }
    return total;
  }

  std::unique_ptr<FXMainWindow> shell;
  CustomFXTreeList* list = nullptr;
};

FXulong size_of(const CustomFXTreeItem* item) {
  if (const vn_file* f = as_file(item->getData())) return f->size;
  return as_dir(item->getData())->size;
}

double area(const Node& n) { return (n.x1 - n.x0) * (n.y1 - n.y0); }

// Every directory's children share out its pixels exactly: each pixel of
// the parent belongs to exactly one child. Their real areas divide the
// parent's in proportion to their sizes, and each child's pixels differ
// from its real area by no more than the rounding of its edges.
void expect_tiling(const TreemapLayout& layout) {
  const std::vector<Node>& nodes = layout.nodes();
  for (size_t p = 0; p < nodes.size(); ++p) {
    const Node& parent = nodes[p];
    if (!parent.children) continue;
    const TreemapLayout::PixelRect pr = TreemapLayout::pixel_rect(parent);
    std::vector<int> cover(static_cast<size_t>(pr.w) * static_cast<size_t>(pr.h), 0);
    double weights = 0;
    for (int c = parent.first_child; c < parent.first_child + parent.children; ++c)
      weights += static_cast<double>(nodes[static_cast<size_t>(c)].size);
    for (int c = parent.first_child; c < parent.first_child + parent.children; ++c) {
      const Node& child = nodes[static_cast<size_t>(c)];
      ASSERT_EQ(child.parent, static_cast<int>(p));
      ASSERT_GT(child.size, 0u);
      const TreemapLayout::PixelRect r = TreemapLayout::pixel_rect(child);
      ASSERT_GE(r.x, pr.x);
      ASSERT_GE(r.y, pr.y);
      ASSERT_LE(r.x + r.w, pr.x + pr.w);
      ASSERT_LE(r.y + r.h, pr.y + pr.h);
      for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) ++cover[static_cast<size_t>((y - pr.y) * pr.w + (x - pr.x))];
      const double expected = static_cast<double>(child.size) / weights * area(parent);
      EXPECT_NEAR(area(child), expected, 1e-6 * area(parent)) << "node " << c;
      const double w = child.x1 - child.x0, h = child.y1 - child.y0;
      EXPECT_LE(std::abs(static_cast<double>(r.w) * r.h - area(child)), w + h + 1) << "node " << c;
    }
    for (size_t i = 0; i < cover.size(); ++i)
      ASSERT_EQ(cover[i], 1) << "pixel " << i % static_cast<size_t>(pr.w) + static_cast<size_t>(pr.x) << ","
                             << i / static_cast<size_t>(pr.w) + static_cast<size_t>(pr.y) << " of node " << p;
  }
}

std::vector<double> geometry(const TreemapLayout& layout) {
  std::vector<double> out;
  for (const Node& n : layout.nodes()) out.insert(out.end(), {n.x0, n.y0, n.x1, n.y1});
  return out;
}

}  // namespace

TEST_F(TreemapLayoutTest, ChildrenTileTheirDirectoryInProportionToTheirSizes) {
  CustomFXTreeItem* top = dir(nullptr, "Disk", 1000);
  CustomFXTreeItem* photos = dir(top, "photos", 600);
  file(photos, "a.jpg", 300);
  file(photos, "b.jpg", 200);
  file(photos, "c.jpg", 100);
  file(top, "film.avi", 250);
  file(top, "notes.txt", 150);
  struct Size {
    int w, h;
  } sizes[] = {{400, 300}, {300, 400}, {1280, 800}, {97, 31}, {1, 1}, {17, 600}};
  for (const Size& s : sizes) {
    TreemapLayout layout;
    layout.build(top, 10, 20, s.w, s.h);
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    ASSERT_FALSE(layout.nodes().empty());
    EXPECT_EQ(TreemapLayout::pixel_rect(layout.nodes()[0]).w, s.w);
    expect_tiling(layout);
  }
  // At a readable size every entry has an area of its own, the largest
  // first, and the files' areas are their shares of the whole disk.
  TreemapLayout layout;
  layout.build(top, 0, 0, 400, 300);
  ASSERT_EQ(layout.nodes().size(), 7u);
  for (const Node& n : layout.nodes()) {
    EXPECT_NE(n.type, NodeType::SMALL_ENTRIES);
    if (n.type == NodeType::FILE) {
      EXPECT_NEAR(area(n), size_of(n.item) / 1000.0 * 400 * 300, 1e-6);
    }
  }
}

TEST_F(TreemapLayoutTest, RandomTreesTileAndGiveTheSameMapAgain) {
  std::mt19937_64 rng(2112);
  for (int round = 0; round < 40; ++round) {
    list->clearItems();
    CustomFXTreeItem* top = dir(nullptr, "top");
    as_dir(top->getData())->size = random_tree(rng, top, 0);
    const int w = 50 + static_cast<int>(rng() % 700), h = 50 + static_cast<int>(rng() % 500);
    SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(w) + "x" + std::to_string(h));
    TreemapLayout layout;
    layout.build(top, 0, 0, w, h);
    expect_tiling(layout);
    TreemapLayout again;
    again.build(top, 0, 0, w, h);
    EXPECT_EQ(geometry(layout), geometry(again));
    // Every entry with a size has an area, alone or among its directory's
    // small entries; entries of size 0 below the map's directory have none.
    for_each_item(*list, [&](CustomFXTreeItem* item, int depth) {
      if (depth == 0) return;
      const int at = layout.find(item);
      if (size_of(item) == 0) {
        for (const Node& n : layout.nodes()) EXPECT_TRUE(n.item != item || n.type == NodeType::SMALL_ENTRIES);
      } else {
        EXPECT_GE(at, 0);
      }
    });
  }
}

TEST_F(TreemapLayoutTest, EqualSizesMakeNearSquares) {
  CustomFXTreeItem* top = dir(nullptr, "top", 16);
  for (int i = 0; i < 16; ++i) file(top, ("f" + std::to_string(i)).c_str(), 1);
  TreemapLayout layout;
  layout.build(top, 0, 0, 400, 400);
  ASSERT_EQ(layout.nodes().size(), 17u);
  for (size_t i = 1; i < layout.nodes().size(); ++i) {
    const Node& n = layout.nodes()[i];
    const double w = n.x1 - n.x0, h = n.y1 - n.y0;
    EXPECT_LE(std::max(w / h, h / w), 1.5) << i;
  }
}

TEST_F(TreemapLayoutTest, EntriesTooSmallToSeeShareTheirDirectorysArea) {
  CustomFXTreeItem* top = dir(nullptr, "top", 1000000 + 500);
  CustomFXTreeItem* big = file(top, "big.iso", 1000000);
  std::vector<CustomFXTreeItem*> tiny;
  for (int i = 0; i < 500; ++i) tiny.push_back(file(top, ("t" + std::to_string(i)).c_str(), 1));
  file(top, "empty", 0);
  TreemapLayout layout;
  layout.build(top, 0, 0, 200, 100);
  expect_tiling(layout);
  ASSERT_EQ(layout.nodes().size(), 3u);
  const Node& small = layout.nodes()[2];
  EXPECT_EQ(small.type, NodeType::SMALL_ENTRIES);
  EXPECT_EQ(small.item, top);
  EXPECT_EQ(small.entries, 500u);
  EXPECT_EQ(small.size, 500u);
  EXPECT_EQ(layout.nodes()[1].item, big);
  // A merged entry is found as its directory.
  EXPECT_EQ(layout.find(tiny[7]), 0);
  EXPECT_EQ(layout.find(big), 1);
}

TEST_F(TreemapLayoutTest, PointsFindTheDeepestAreaUnderThem) {
  CustomFXTreeItem* top = dir(nullptr, "Disk", 100);
  CustomFXTreeItem* sub = dir(top, "sub", 60);
  CustomFXTreeItem* inner = file(sub, "inner.txt", 60);
  CustomFXTreeItem* outer = file(top, "outer.txt", 40);
  TreemapLayout layout;
  layout.build(top, 5, 5, 100, 50);
  int inner_hits = 0, outer_hits = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 110; ++x) {
      const int at = layout.node_at(x, y);
      const bool inside = x >= 5 && x < 105 && y >= 5 && y < 55;
      ASSERT_EQ(at >= 0, inside) << x << "," << y;
      if (!inside) continue;
      const Node& n = layout.nodes()[static_cast<size_t>(at)];
      ASSERT_TRUE(TreemapLayout::pixel_rect(n).contains(x, y));
      ASSERT_EQ(n.children, 0);
      inner_hits += n.item == inner;
      outer_hits += n.item == outer;
    }
  EXPECT_EQ(inner_hits, 3000);
  EXPECT_EQ(outer_hits, 2000);
  EXPECT_EQ(layout.find(sub), 1);
}

TEST_F(TreemapLayoutTest, ADirectoryWhoseEntriesHaveNoSizeIsOneArea) {
  CustomFXTreeItem* top = dir(nullptr, "top", 10);
  file(top, "a", 0);
  CustomFXTreeItem* empty = dir(top, "empty", 10);
  file(empty, "b", 0);
  TreemapLayout layout;
  layout.build(top, 0, 0, 50, 50);
  ASSERT_EQ(layout.nodes().size(), 2u);
  EXPECT_EQ(layout.nodes()[1].item, empty);
  EXPECT_EQ(layout.nodes()[1].children, 0);
  // A file's map is the file alone; a map of nothing has no nodes.
  layout.build(nullptr, 0, 0, 50, 50);
  EXPECT_TRUE(layout.nodes().empty());
  EXPECT_EQ(layout.node_at(1, 1), -1);
}

TEST_F(TreemapLayoutTest, HundredThousandLevelsNeedNoDeepStack) {
  CustomFXTreeItem* item = dir(nullptr, "d", 5);
  CustomFXTreeItem* top = item;
  for (int i = 0; i < 100000; ++i) item = dir(item, "d", 5);
  CustomFXTreeItem* leaf = file(item, "deep.txt", 5);
  TreemapLayout layout;
  run_on_small_stack([&] { layout.build(top, 0, 0, 64, 64); }, 256 * 1024);
  ASSERT_EQ(layout.nodes().size(), 100002u);
  const int at = layout.node_at(32, 32);
  ASSERT_GE(at, 0);
  EXPECT_EQ(layout.nodes()[static_cast<size_t>(at)].item, leaf);
  EXPECT_EQ(layout.find(leaf), at);
}
