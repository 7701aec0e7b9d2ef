/*
 * A tree list whose insertItem links an item among its siblings as the toolkit does, but asks for
 * a re-layout only when enable_recalculation is set. Its items are allocated in its own
 * CatalogueStore. clearItems drops the items before the store's memory, and adopt_catalogue moves
 * a tree built in another list into this one in one step.
 */
#include "widgets/CustomFXTreeList.h"

FXIMPLEMENT(CustomFXTreeList, FXTreeList, NULL, 0)

namespace {
// The selection mode sits in these option bits; browse mode is compared after masking.
const FXuint SELECTION_MODE_MASK = TREELIST_SINGLESELECT | TREELIST_BROWSESELECT;
}

CustomFXTreeList::CustomFXTreeList(FXComposite* p, FXObject* tgt, FXSelector sel, FXuint opts)
    : FXTreeList(p, tgt, sel, opts, 0, 0, 0, 0) {}

// The base destructor would clear the items again; clearing here first makes
// sure they go before the store that holds them.
CustomFXTreeList::~CustomFXTreeList() { clearItems(FALSE); }

CustomFXTreeItem* CustomFXTreeList::insertItem(CustomFXTreeItem* other, CustomFXTreeItem* father,
                                               CustomFXTreeItem* item, FXbool notify) {
  FXTreeItem* olditem = currentitem;
  if (!item) fxerror("%s::insertItem: NULL item argument.\n", getClassName());
  // other must already be a child of father, or a top-level item when father is NULL, for the
  // links to stay consistent.
  if (other && other->parent != father) fxerror("%s::insertItem: bad argument.\n", getClassName());

  // The sibling chain of father, or the top level.
  FXTreeItem*& first = father ? father->first : firstitem;
  FXTreeItem*& last = father ? father->last : lastitem;
  // With other, the item goes just before it; without, it becomes the last child.
  if (other) {
    item->next = other;
    item->prev = other->prev;
    other->prev = item;
  } else {
    item->next = NULL;
    item->prev = last;
    last = item;
  }
  if (item->prev)
    static_cast<CustomFXTreeItem*>(item->prev)->next = item;
  else
    first = item;

  item->parent = father;
  // The item enters as a leaf: any children it was linked to are no longer reachable from it.
  item->first = NULL;
  item->last = NULL;
  item->x = 0;
  item->y = 0;

  // Only an item appended at the top level can become current here, and only when there is no
  // current item yet.
  if (!currentitem && item == lastitem) currentitem = item;

  if (notify && target) {
    target->tryHandle(this, FXSEL(SEL_INSERTED, message), (void*)item);
    if (olditem != currentitem) target->tryHandle(this, FXSEL(SEL_CHANGED, message), (void*)currentitem);
  }

  // As in the toolkit, the new current item takes the focus and, in browse mode, is selected.
  if (currentitem == item) {
    if (hasFocus()) currentitem->setFocus(TRUE);
    if ((options & SELECTION_MODE_MASK) == TREELIST_BROWSESELECT && currentitem->isEnabled()) {
      selectItem(currentitem, notify);
    }
  }

  if (enable_recalculation) recalc();
  return item;
}

CustomFXTreeItem* CustomFXTreeList::appendItem(CustomFXTreeItem* father, CustomFXTreeItem* item, FXbool notify) {
  return insertItem(NULL, father, item, notify);
}

CustomFXTreeItem* CustomFXTreeList::appendItem(CustomFXTreeItem* father, const FXString& text, FXIcon* oi,
                                               FXIcon* ci, void* ptr, FXbool notify) {
  return appendItem(father, new (store) CustomFXTreeItem(text, oi, ci, ptr), notify);
}

void CustomFXTreeList::clearItems(FXbool notify) {
  // The base clear runs the items' destructors, which give back lent labels. Only then may the
  // store release the memory those items and labels used.
  FXTreeList::clearItems(notify);
  store.clear();
}

void CustomFXTreeList::adopt_catalogue(CustomFXTreeList& staging) {
  // Empties this list and its store first; the swap below then hands that empty store to staging.
  clearItems(FALSE);
  firstitem = staging.firstitem;
  lastitem = staging.lastitem;
  currentitem = staging.currentitem;
  // These would still point into the old tree, so they start fresh.
  anchoritem = NULL;
  extentitem = NULL;
  cursoritem = NULL;
  viewableitem = NULL;
  // Staging forgets the items, so its own clearing or destruction cannot touch the tree now shown
  // here.
  staging.firstitem = staging.lastitem = staging.currentitem = NULL;
  staging.anchoritem = staging.extentitem = staging.cursoritem = staging.viewableitem = NULL;
  store.swap(staging.store);
  // One re-layout for the whole adopted tree.
  recalc();
}
