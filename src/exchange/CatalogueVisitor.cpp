/*
 * Drives a CatalogueVisitor over the tree without recursion, moving along the items' child,
 * sibling and parent links instead of a stack.
 */
#include "exchange/CatalogueVisitor.h"

#include "vantis.h"
#include "widgets/CustomFXTreeList.h"

void walk_catalogue(CustomFXTreeList& tree, CatalogueVisitor& visitor) {
  CustomFXTreeItem* item = tree.getFirstItem();
  // Counts the directories that were entered and not yet left, so that an early stop can still
  // close each of them.
  size_t open = 0;
  while (item && visitor.going_on()) {
    if (vn_dir* dir = as_dir(item->getData())) {
      visitor.enter_dir(*item, *dir);
      if (item->getFirst()) {
        ++open;
        item = item->getFirst();
        continue;
      }
      // A directory without children is left at once.
      visitor.leave_dir();
    } else if (vn_file* file = as_file(item->getData())) {
      visitor.file(*item, *file);
    }
    // Up one level per parent whose last child this was, then on to the next sibling.
    while (item && !item->getNext()) {
      item = item->getParent();
      if (item) {
        visitor.leave_dir();
        --open;
      }
    }
    if (item) item = item->getNext();
  }
  for (; open; --open) visitor.leave_dir();
}
