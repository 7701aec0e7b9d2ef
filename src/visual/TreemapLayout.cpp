/*
 * Builds the map as one flat vector of nodes. build makes the root, then pops directories from its
 * own stack and has lay_out_children share each one's rectangle out. That method merges tiny
 * entries, orders the shares, calls squarify, and add_child appends the resulting nodes, extending
 * the parent's cushion. Each node's children are appended in one call, so they are contiguous.
 */
#include "visual/TreemapLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "vantis.h"
#include "widgets/CustomFXTreeItem.h"

namespace {

// The cushion's ridges: the root's height, and the factor from one level's
// height to the next, so nested directories stay visible as smaller bumps.
const double RIDGE_HEIGHT = 0.5;
const double RIDGE_FACTOR = 0.75;

struct Rect {
  double x0, y0, x1, y1;
};

// Data that is neither a file nor a directory counts as size 0 and gets no area.
FXulong entry_size_of(const CustomFXTreeItem* item) {
  if (const vn_file* f = as_file(item->getData())) return f->size;
  if (const vn_dir* d = as_dir(item->getData())) return d->size;
  return 0;
}

// The worse aspect ratio of the biggest and the smallest rectangle of a row
// of total area sum laid along a side of the given length.
double worst_ratio(double biggest, double smallest, double sum, double side) {
  // A row is sum / side thick, and area a is a·side/sum long. Example: side 10, sum 50: area 30 is
  // 6 × 5 (1.2), area 20 is 4 × 5 (1.25), so 1.25 is returned.
  const double side2 = side * side;
  const double sum2 = sum * sum;
  return std::max(side2 * biggest / sum2, sum2 / (side2 * smallest));
}

// Divides r among areas (in descending order), in proportion: rows of
// rectangles along the shorter side, each row grown while that makes its
// worst rectangle squarer. Neighbouring rectangles share their edge values
// exactly, and the last row and the last rectangle of each row end exactly
// on r's edges. out receives x0, y0, x1, y1 of each rectangle in turn.
void squarify(const std::vector<double>& areas, Rect r, std::vector<double>& out) {
  out.clear();
  const size_t n = areas.size();
  double remaining = 0;
  for (double a : areas) remaining += a;
  size_t i = 0;
  while (i < n) {
    const double w = r.x1 - r.x0;
    const double h = r.y1 - r.y0;
    // The last entry takes all that remains, so rounding leaves no uncovered sliver.
    if (i + 1 == n) {
      out.insert(out.end(), {r.x0, r.y0, r.x1, r.y1});
      break;
    }
    // A row along the height is a column at the left; along the width, a
    // strip at the top.
    const bool column = w >= h;
    const double side = column ? h : w;
    // Turns weights into areas of what is left of r; remaining is the weight not yet placed.
    const double scale = remaining > 0 ? w * h / remaining : 0;
    size_t j = i;
    double row = 0;
    double best = std::numeric_limits<double>::infinity();
    while (j < n) {
      const double grown = row + areas[j] * scale;
      const double worst = worst_ratio(areas[i] * scale, areas[j] * scale, grown, side);
      // The first entry always starts a row; as areas descend, areas[i] is its biggest and
      // areas[j] its smallest. Example: 100 × 50 with weights 3, 1: 3 alone scores 1.5, adding 1
      // scores 8, so 3 gets x 0 to 75.
      if (j > i && worst > best) break;
      best = worst;
      row = grown;
      ++j;
    }
    double row_weight = 0;
    for (size_t k = i; k < j; ++k) row_weight += areas[k];
    double edge;
    // The last row ends exactly on r's far edge; others end where their area runs out, clamped to
    // r.
    if (j == n)
      edge = column ? r.x1 : r.y1;
    else
      edge = std::min(column ? r.x0 + row / side : r.y0 + row / side, column ? r.x1 : r.y1);
    const double start = column ? r.y0 : r.x0;
    const double end = column ? r.y1 : r.x1;
    double pos = start;
    double done = 0;
    for (size_t k = i; k < j; ++k) {
      done += areas[k];
      // Positions come from cumulative weight, and the last ends exactly on end, so neighbours
      // share their edge values.
      const double next = k + 1 == j ? end : start + (end - start) * (done / row_weight);
      if (column)
        out.insert(out.end(), {r.x0, pos, edge, next});
      else
        out.insert(out.end(), {pos, r.y0, next, edge});
      pos = next;
    }
    if (column)
      r.x0 = edge;
    else
      r.y0 = edge;
    remaining -= row_weight;
    i = j;
  }
}

// Adds 4·height/extent·t·(lo + hi − t): equal at both ends, flat in the middle, with slope
// 4·height at the ends whatever the extent; an empty extent adds nothing.
void add_ridge(double lo, double hi, double height, double& a, double& b) {
  const double extent = hi - lo;
  if (extent <= 0) return;
  a -= 4 * height / extent;
  b += 4 * height * (hi + lo) / extent;
}

// Rounds to nearest, so rectangles sharing an edge value get the same pixel edge: neither gap nor
// overlap.
int pixel_edge(double v) { return static_cast<int>(std::floor(v + 0.5)); }

}  // namespace

void TreemapLayout::build(const CustomFXTreeItem* item, int x, int y, int width, int height) {
  list.clear();
  by_item.clear();
  if (!item) return;
  Node root{};
  root.item = item;
  root.size = entry_size_of(item);
  root.x0 = x;
  root.y0 = y;
  root.x1 = x + std::max(width, 0);
  root.y1 = y + std::max(height, 0);
  add_ridge(root.x0, root.x1, RIDGE_HEIGHT, root.ax, root.bx);
  add_ridge(root.y0, root.y1, RIDGE_HEIGHT, root.ay, root.by);
  root.parent = -1;
  root.first_child = -1;
  const vn_file* f = as_file(item->getData());
  root.type = f ? NodeType::FILE : NodeType::DIRECTORY;
  root.kind = f ? file_kind(f->name.text(), f->name.length()) : FileKind::OTHER;
  list.push_back(root);

  std::vector<int> pending{0};
  while (!pending.empty()) {
    const int node = pending.back();
    pending.pop_back();
    const size_t first = list.size();
    lay_out_children(node);
    for (size_t c = first; c < list.size(); ++c)
      if (list[c].type == NodeType::DIRECTORY && list[c].item->getFirst()) pending.push_back(static_cast<int>(c));
  }
}

void TreemapLayout::lay_out_children(int parent) {
  const Node& p = list[static_cast<size_t>(parent)];
  if (p.type != NodeType::DIRECTORY) return;
  const double area = (p.x1 - p.x0) * (p.y1 - p.y0);
  // A rectangle of no area gets no children; min_weight below divides by area.
  if (area <= 0) return;

  shares.clear();
  double total = 0;
  for (const CustomFXTreeItem* c = static_cast<const CustomFXTreeItem*>(p.item->getFirst()); c; c = c->getNext()) {
    if (!as_file(c->getData()) && !as_dir(c->getData())) continue;
    const FXulong size = entry_size_of(c);
    if (!size) continue;
    shares.push_back({size, static_cast<double>(size), c});
    total += static_cast<double>(size);
  }
  if (shares.empty()) return;

  // Entries too small to see go into one share of the directory's own.
  double small_weight = 0;
  FXulong small_size = 0;
  unsigned small_count = 0;
  // A share's area is weight · area / total, so it reaches MIN_AREA exactly at this weight:
  // 1,000,000 bytes over 10,000 pixels gives 1,200.
  const double min_weight = MIN_AREA * total / area;
  size_t kept = 0;
  for (const Share& s : shares) {
    if (s.weight >= min_weight) {
      shares[kept++] = s;
      continue;
    }
    small_weight += s.weight;
    // ~small_size is the room left before overflow, so a sum that would pass the largest FXulong
    // stays at it.
    small_size = s.size > ~small_size ? ~static_cast<FXulong>(0) : small_size + s.size;
    ++small_count;
  }
  shares.resize(kept);
  // Larger first; equal sizes keep the tree's order, the small entries last.
  std::stable_sort(shares.begin(), shares.end(), [](const Share& a, const Share& b) { return a.weight > b.weight; });
  if (small_count) {
    // On descending weights this finds the first lighter share, so the small entries follow every
    // share of equal weight.
    auto at = std::upper_bound(shares.begin(), shares.end(), small_weight,
                               [](double w, const Share& s) { return w > s.weight; });
    shares.insert(at, Share{small_size, small_weight, nullptr});
  }

  weights.clear();
  for (const Share& s : shares) weights.push_back(s.weight);
  squarify(weights, Rect{p.x0, p.y0, p.x1, p.y1}, rects);

  list[static_cast<size_t>(parent)].first_child = static_cast<int>(list.size());
  list[static_cast<size_t>(parent)].children = static_cast<int>(shares.size());
  for (size_t i = 0; i < shares.size(); ++i)
    add_child(parent, shares[i], rects[4 * i], rects[4 * i + 1], rects[4 * i + 2], rects[4 * i + 3], small_count);
}

void TreemapLayout::add_child(int parent, const Share& share, double x0, double y0, double x1, double y1,
                              unsigned small_count) {
  // A copy, because the push_back below may reallocate list.
  const Node p = list[static_cast<size_t>(parent)];
  Node n{};
  n.parent = parent;
  n.first_child = -1;
  n.depth = p.depth + 1;
  n.x0 = x0;
  n.y0 = y0;
  n.x1 = x1;
  n.y1 = y1;
  n.ax = p.ax;
  n.bx = p.bx;
  n.ay = p.ay;
  n.by = p.by;
  // Each level's ridge is lower: 0.375 at depth 1, 0.28125 at depth 2.
  const double ridge = RIDGE_HEIGHT * std::pow(RIDGE_FACTOR, n.depth);
  add_ridge(x0, x1, ridge, n.ax, n.bx);
  add_ridge(y0, y1, ridge, n.ay, n.by);
  n.kind = FileKind::OTHER;
  if (!share.item) {
    // The node carries its directory's item, so find skips it; entries holds the count.
    n.item = p.item;
    n.type = NodeType::SMALL_ENTRIES;
    n.size = share.size;
    n.entries = small_count;
  } else {
    n.item = share.item;
    n.size = share.size;
    if (const vn_file* f = as_file(share.item->getData())) {
      n.type = NodeType::FILE;
      n.kind = file_kind(f->name.text(), f->name.length());
    } else {
      n.type = NodeType::DIRECTORY;
    }
  }
  list.push_back(n);
}

TreemapLayout::PixelRect TreemapLayout::pixel_rect(const Node& node) {
  const int x = pixel_edge(node.x0);
  const int y = pixel_edge(node.y0);
  return PixelRect{x, y, pixel_edge(node.x1) - x, pixel_edge(node.y1) - y};
}

int TreemapLayout::node_at(int x, int y) const {
  if (list.empty() || !pixel_rect(list[0]).contains(x, y)) return -1;
  int at = 0;
  for (;;) {
    const Node& n = list[static_cast<size_t>(at)];
    int inside = -1;
    // Sibling pixel rectangles do not overlap, so the first that holds the pixel is the only one.
    for (int c = n.first_child; c >= 0 && c < n.first_child + n.children; ++c)
      if (pixel_rect(list[static_cast<size_t>(c)]).contains(x, y)) {
        inside = c;
        break;
      }
    if (inside < 0) return at;
    at = inside;
  }
}

int TreemapLayout::find(const CustomFXTreeItem* item) const {
  if (by_item.empty()) {
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].type != NodeType::SMALL_ENTRIES) by_item.emplace_back(list[i].item, static_cast<int>(i));
    std::sort(by_item.begin(), by_item.end());
  }
  for (const FXTreeItem* up = item; up; up = up->getParent()) {
    const CustomFXTreeItem* key = static_cast<const CustomFXTreeItem*>(up);
    // Indices are never negative, so (key, -1) sorts before every pair with that key and
    // lower_bound lands on it.
    auto found = std::lower_bound(by_item.begin(), by_item.end(), std::make_pair(key, -1));
    if (found != by_item.end() && found->first == key) return found->second;
  }
  return -1;
}
