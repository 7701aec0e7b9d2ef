/*
 * Walks a tree post-order without recursion. traverse starts at the deepest first descendant and
 * hands each item over. It then goes to the next sibling's deepest first descendant, or climbs to
 * the parent, whose children are all done by then. It stops on climbing back to the starting item.
 */
#include "tree_callbacks/TreeCallback.h"

#include "widgets/CustomFXTreeList.h"

namespace {
// Follows first children down to an item without children, which is the first item the walk hands
// over under any start.
CustomFXTreeItem* deepest_first(CustomFXTreeItem* item) {
  while (item->getFirst()) item = item->getFirst();
  return item;
}
}  // namespace

TreeCallback::TreeCallback(CustomFXTreeList& tree) : tree(tree) {}

TreeCallback::~TreeCallback() {}

bool TreeCallback::invoke(TreeCallbackFunction<CustomFXTreeItem>& fn) { return traverse(fn, nullptr); }

bool TreeCallback::traverse(TreeCallbackFunction<CustomFXTreeItem>& fn, CustomFXTreeItem* item) {
  CustomFXTreeItem* cur = item ? item->getFirst() : tree.getFirstItem();
  if (!cur) return false;
  cur = deepest_first(cur);
  for (;;) {
    // Everything below cur has been handed over already.
    bool go_on = cur->getFirst() ? fn.process_branch(*cur) : fn.process_leaf(*cur);
    if (!go_on) return true;
    if (CustomFXTreeItem* next = cur->getNext()) {
      cur = deepest_first(next);
    } else {
      cur = cur->getParent();
      // For the whole tree item is null, and a top-level item's parent is null too, so the walk
      // ends after the last top-level item.
      if (cur == item) return false;
    }
  }
}
