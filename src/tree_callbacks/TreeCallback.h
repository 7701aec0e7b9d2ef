#ifndef VANTIS_TREE_CALLBACK_H
#define VANTIS_TREE_CALLBACK_H

#include "tree_callbacks/TreeCallbackFunction.h"
#include "widgets/CustomFXTreeItem.h"

class CustomFXTreeList;

// Depth-first, post-order walk over a catalogue tree: every item's
// descendants are handed to the callback before the item itself, siblings in
// tree order. The walk follows the items' parent links instead of recursing,
// so a catalogue nested 100,000 levels deep costs no stack. No lock is taken.
class TreeCallback {
 public:
  explicit TreeCallback(CustomFXTreeList& tree);
  virtual ~TreeCallback();

  // Walks the whole tree; true when a callback stopped the walk, false when
  // every item was visited (also for an empty tree).
  bool invoke(TreeCallbackFunction<CustomFXTreeItem>& fn);
  // Walks everything below item (the whole tree when item is null); the
  // result as for invoke.
  bool traverse(TreeCallbackFunction<CustomFXTreeItem>& fn, CustomFXTreeItem* item);

 private:
  CustomFXTreeList& tree;
};

#endif
