#ifndef VANTIS_DECODE_BASE64_TREE_FUNCTION_H
#define VANTIS_DECODE_BASE64_TREE_FUNCTION_H

#include "tree_callbacks/TreeCallbackFunction.h"
#include "widgets/CustomFXTreeItem.h"

// The per-entry work of the decoding pass: the record's name and comment are
// decoded in place and the item gets its label, the clear name followed by
// " *" when the entry has a comment. Branches and leaves (which include
// empty directories) are treated alike. The walk always goes on.
class DecodeBase64TreeFunction : public TreeCallbackFunction<CustomFXTreeItem> {
 public:
  ~DecodeBase64TreeFunction() override;
  bool process_branch(CustomFXTreeItem& item) override;
  bool process_leaf(CustomFXTreeItem& item) override;

 private:
  void decode(CustomFXTreeItem& item);
};

#endif
