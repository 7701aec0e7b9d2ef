#ifndef VANTIS_CUSTOM_FX_TREE_LIST_H
#define VANTIS_CUSTOM_FX_TREE_LIST_H

#include <fx.h>

#include "catalogue/CatalogueStore.h"
#include "widgets/CustomFXTreeItem.h"

// The catalogue tree: the toolkit's tree list whose insertions do not
// re-layout the widget, so that a catalogue can be built in one pass and laid
// out once. The list owns the CatalogueStore that holds its items and records.
class CustomFXTreeList : public FXTreeList {
  FXDECLARE(CustomFXTreeList)

 protected:
  CustomFXTreeList() {}

 public:
  // When set, each insertion ends with a re-layout request as in the toolkit.
  bool enable_recalculation = false;

  CustomFXTreeList(FXComposite* p, FXObject* tgt = NULL, FXSelector sel = 0, FXuint opts = TREELIST_NORMAL);
  virtual ~CustomFXTreeList();

  CustomFXTreeItem* insertItem(CustomFXTreeItem* other, CustomFXTreeItem* father, CustomFXTreeItem* item,
                               FXbool notify = FALSE);
  CustomFXTreeItem* appendItem(CustomFXTreeItem* father, CustomFXTreeItem* item, FXbool notify = FALSE);
  CustomFXTreeItem* appendItem(CustomFXTreeItem* father, const FXString& text, FXIcon* oi = NULL,
                               FXIcon* ci = NULL, void* ptr = NULL, FXbool notify = FALSE);

  CustomFXTreeItem* getFirstItem() const { return static_cast<CustomFXTreeItem*>(firstitem); }
  CustomFXTreeItem* getLastItem() const { return static_cast<CustomFXTreeItem*>(lastitem); }
  CustomFXTreeItem* getCurrentItem() const { return static_cast<CustomFXTreeItem*>(currentitem); }

  // Removes every item and releases the catalogue's store with them.
  void clearItems(FXbool notify = FALSE);

  // Replaces this tree's catalogue by the one built in staging: the items,
  // the current item and the store move over; staging is left empty.
  void adopt_catalogue(CustomFXTreeList& staging);

  CatalogueStore& get_store() { return store; }

 private:
  CatalogueStore store;
};

#endif
