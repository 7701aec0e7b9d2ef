#ifndef VANTIS_CUSTOM_FX_TREE_ITEM_H
#define VANTIS_CUSTOM_FX_TREE_ITEM_H

#include <fx.h>

#include <cstddef>

class CatalogueStore;
class CustomFXTreeList;

// A catalogue tree item: the toolkit's item plus the entry's byte size drawn
// in light grey to the right of the label. Items live in the CatalogueStore of
// their catalogue (new (store) CustomFXTreeItem(...)); deleting one runs its
// destructor, and the store releases the memory with the whole catalogue.
class CustomFXTreeItem : public FXTreeItem {
  friend class CustomFXTreeList;

 public:
  static const FXColor SIZE_TEXT_COLOR = FXRGB(200, 200, 200);
  static const FXint SIZE_TEXT_GAP = 6;
  static const FXint SIZE_TEXT_BASELINE_OFFSET = 2;
  static const FXint EXTRA_WIDTH = 8;

  CustomFXTreeItem(const FXString& text, FXIcon* oi = NULL, FXIcon* ci = NULL, void* ptr = NULL);
  virtual ~CustomFXTreeItem();

  static void* operator new(size_t size, CatalogueStore& store);
  static void operator delete(void*, CatalogueStore&) {}
  static void operator delete(void*) {}

  // The label without a temporary string: a million of them are set per load.
  void set_label(const char* text, FXint len) { label.assign(text, len); }
  void append_label(const char* text) { label.append(text); }

  FXint getBaseWidth(const FXTreeList* list) const;
  // Appends the digit-grouped decimal text of value to out ("1,234,567") and returns it.
  static FXString& getSizeString(FXulong value, FXString& out);
  // The size text of this item's record; out is left unchanged without one.
  FXString& renderSizeString(FXString& out) const;
  FXint getSizeWidth(const FXTreeList* list) const;
  virtual FXint getWidth(const FXTreeList* list) const;

  CustomFXTreeItem* getNext() const { return static_cast<CustomFXTreeItem*>(next); }
  CustomFXTreeItem* getPrev() const { return static_cast<CustomFXTreeItem*>(prev); }
  CustomFXTreeItem* getParent() const { return static_cast<CustomFXTreeItem*>(parent); }
  CustomFXTreeItem* getFirst() const { return static_cast<CustomFXTreeItem*>(first); }
  CustomFXTreeItem* getLast() const { return static_cast<CustomFXTreeItem*>(last); }

  // Sets the open and the closed icon, never owned by the item.
  void set_icons(FXIcon* icon) {
    openIcon = icon;
    closedIcon = icon;
  }

 protected:
  virtual void draw(const FXTreeList* list, FXDC& dc, FXint x, FXint y, FXint w, FXint h) const;
};

#endif
