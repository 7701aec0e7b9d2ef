#ifndef VANTIS_VISUAL_TREEMAP_LAYOUT_H
#define VANTIS_VISUAL_TREEMAP_LAYOUT_H

// The squarified layout of a directory's size map: the directory's
// rectangle is divided among its entries in proportion to their sizes, each
// entry's rectangle kept as near to a square as the sizes allow, and each
// directory's rectangle among its own entries in turn.
//
// Rectangles have real coordinates; an entry's pixels are those whose
// centres its rectangle covers (pixel_rect), so the entries of a directory
// share its pixels out with neither gap nor overlap. Entries whose share
// would be smaller than MIN_AREA pixels are not laid out one by one: they
// go together into one SMALL_ENTRIES node of their directory. Entries of
// size 0 take no area and get no node. Within a directory the shares follow
// the sizes of its entries, whatever size the directory itself records.
//
// The walk goes down level by level with a stack of its own, never by
// recursion: catalogues nest 100,000 levels deep. It reads the tree only,
// never a widget, and runs without a display; the same tree and rectangle
// always give the same nodes.

#include <fx.h>

#include <utility>
#include <vector>

#include "visual/file_kind.h"

class CustomFXTreeItem;

class TreemapLayout {
 public:
  // Entries whose rectangle would be smaller than this many pixels are
  // merged into their directory's SMALL_ENTRIES node.
  static constexpr double MIN_AREA = 12.0;

  enum class NodeType : unsigned char { DIRECTORY, FILE, SMALL_ENTRIES };

  struct Node {
    // The entry; for SMALL_ENTRIES the directory whose small entries it holds.
    const CustomFXTreeItem* item;
    // The entry's size; for SMALL_ENTRIES the sum of theirs (saturating).
    FXulong size;
    double x0, y0, x1, y1;
    // The cushion over the node: its height is ax·x² + bx·x + ay·y² + by·y,
    // one ridge per level from the root down to the node.
    double ax, bx, ay, by;
    int parent;       // -1 for the root
    int first_child;  // the children are nodes[first_child, first_child + children)
    int children;
    int depth;         // 0 for the root
    unsigned entries;  // SMALL_ENTRIES: how many entries it holds
    NodeType type;
    FileKind kind;  // FILE: the kind its name tells
  };

  struct PixelRect {
    int x, y, w, h;
    bool contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
  };

  // Lays out the map of item (a directory: its entries; a file: itself) in
  // the rectangle of width × height pixels at x, y. Replaces earlier nodes.
  void build(const CustomFXTreeItem* item, int x, int y, int width, int height);

  // nodes()[0] is the root, the item given to build(); every node's children
  // follow each other. Empty before the first build().
  const std::vector<Node>& nodes() const { return list; }

  // The pixels of a node.
  static PixelRect pixel_rect(const Node& node);

  // The deepest node whose pixels hold the pixel at x, y; -1 outside the root.
  int node_at(int x, int y) const;

  // The node of item, or of the nearest directory above it that has one
  // (an entry merged into SMALL_ENTRIES or below a directory too small to
  // enter); -1 when item is not in the map.
  int find(const CustomFXTreeItem* item) const;

 private:
  struct Share {
    FXulong size;
    double weight;
    const CustomFXTreeItem* item;  // null: the directory's small entries
  };

  void lay_out_children(int parent);
  void add_child(int parent, const Share& share, double x0, double y0, double x1, double y1, unsigned small_count);

  std::vector<Node> list;
  // The nodes by item, sorted, for find(); built by its first call after a build().
  mutable std::vector<std::pair<const CustomFXTreeItem*, int>> by_item;
  // Scratch space of lay_out_children, kept between directories.
  std::vector<Share> shares;
  std::vector<double> weights;
  std::vector<double> rects;
};

#endif
