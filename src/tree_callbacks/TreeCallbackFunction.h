#ifndef VANTIS_TREE_CALLBACK_FUNCTION_H
#define VANTIS_TREE_CALLBACK_FUNCTION_H

// What a tree walk does with each item. A branch is an item with at least one
// child and is handed over after all of its descendants; a leaf is any item
// without children, so an empty directory is a leaf too. Returning false
// stops the whole walk. A callback may change an item's label, icons and data
// but must not add or remove items.
template <class Item>
class TreeCallbackFunction {
 public:
  virtual ~TreeCallbackFunction() {}
  virtual bool process_branch(Item& item) = 0;
  virtual bool process_leaf(Item& item) = 0;
};

#endif
