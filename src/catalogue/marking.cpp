#include "catalogue/marking.h"

#include <algorithm>
#include <vector>

#include "vantis.h"
#include "widgets/CustomFXTreeList.h"

namespace {

void set_item_icons(FXTreeItem* item, FXIcon* icon) {
  item->setOpenIcon(icon, FALSE);
  item->setClosedIcon(icon, FALSE);
}

// One step of update_parent_item: the state of item from its direct
// children. Returns false when item has no children (its icon stays).
bool recompute_from_children(FXTreeItem* item) {
  int children = 0;
  int counted = 0;
  bool partial_seen = false;
  for (FXTreeItem* child = item->getFirst(); child; child = child->getNext()) {
    ++children;
    if (vn_file* f = as_file(child->getData())) {
      if (f->checked) ++counted;
    } else {
      FXIcon* icon = child->getOpenIcon();
      if (icon == dir_partial_icon) partial_seen = true;
      if (icon == dir_full_icon || icon == dir_partial_icon) ++counted;
    }
  }
  if (children == 0) return false;
  if (partial_seen)
    set_item_icons(item, dir_partial_icon);
  else if (counted == 0)
    set_item_icons(item, dir_icon);
  else if (counted == children)
    set_item_icons(item, dir_full_icon);
  else
    set_item_icons(item, dir_partial_icon);
  return true;
}

// Folds one child's state into its directory's running state.
int combine_state(int state, int child) {
  if (child < 0) return state;
  switch (state) {
    case -1:
      return child;
    case 0:
      return (child == 1 || child == 2) ? 1 : 0;
    case 2:
      return (child == 0 || child == 1) ? 1 : 2;
    default:
      return 1;
  }
}

int leaf_state(const FXTreeItem* item) {
  vn_file* f = as_file(item->getData());
  return f && f->checked ? 2 : 0;
}

// The end of update_children_items for an item whose children are all done.
void finish_directory(FXTreeItem* item, int state) {
  if (state == 1)
    set_item_icons(item, dir_partial_icon);
  else if (state == 2)
    set_item_icons(item, dir_full_icon);
  dirty = true;
}

}  // namespace

FXIcon* file_mark_icon(bool checked) { return checked ? check_icon : file_icon; }

bool set_file_mark(FXTreeItem* item, bool flag) {
  vn_file* f = item ? as_file(item->getData()) : nullptr;
  if (!f) return false;
  f->checked = flag;
  set_item_icons(item, file_mark_icon(flag));
  return true;
}

void update_parent_item(FXTreeItem* item) {
  for (; item; item = item->getParent())
    if (!recompute_from_children(item)) return;
}

int update_children_items(FXTreeItem* item) {
  if (!item) return -1;
  // The running state of every directory between item and the current node,
  // outermost first: a post-order walk along the items' own links.
  std::vector<signed char> states;
  FXTreeItem* node = item;
  for (;;) {
    if (FXTreeItem* first = node->getFirst()) {
      states.push_back(-1);
      node = first;
      continue;
    }
    int result = leaf_state(node);
    for (;;) {
      if (node == item) return result;
      states.back() = static_cast<signed char>(combine_state(states.back(), result));
      if (node->getNext()) {
        node = node->getNext();
        break;
      }
      node = node->getParent();
      result = states.back();
      states.pop_back();
      finish_directory(node, result);
    }
  }
}

void set_checked_recur(FXTreeItem* item, bool flag) {
  if (!item) return;
  // Post-order over everything below item that is not a file: each such
  // directory is recomputed once all of its own subdirectories are.
  FXTreeItem* node = item;
  FXTreeItem* child = item->getFirst();
  for (;;) {
    while (child && set_file_mark(child, flag)) child = child->getNext();
    if (child) {
      node = child;
      child = node->getFirst();
      continue;
    }
    if (node == item) break;
    recompute_from_children(node);
    child = node->getNext();
    node = node->getParent();
  }
  dirty = true;
  update_parent_item(item);
}

bool set_marks(const std::vector<CustomFXTreeItem*>& items, bool flag) {
  bool changed = false;
  std::vector<FXTreeItem*> parents;
  for (CustomFXTreeItem* item : items) {
    if (!item) continue;
    if (set_file_mark(item, flag)) {
      if (item->getParent()) parents.push_back(item->getParent());
      changed = true;
    } else if (as_dir(item->getData())) {
      set_checked_recur(item, flag);
      changed = true;
    }
  }
  // Each walk recomputes its directory and everything above it from the
  // children as they are by then; a directory is walked from once.
  std::sort(parents.begin(), parents.end());
  parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
  for (FXTreeItem* parent : parents) update_parent_item(parent);
  return changed;
}

void derive_directory_marks(CustomFXTreeList& list) {
  for (FXTreeItem* item = list.getFirstItem(); item; item = item->getNext()) update_children_items(item);
}

int dir_mark_state(const FXTreeItem* item) {
  if (!item) return 0;
  const FXIcon* icon = item->getOpenIcon();
  if (icon == dir_full_icon) return 2;
  if (icon == dir_partial_icon) return 1;
  return 0;
}
