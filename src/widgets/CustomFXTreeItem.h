#ifndef VANTIS_CUSTOM_FX_TREE_ITEM_H
#define VANTIS_CUSTOM_FX_TREE_ITEM_H

#include <fx.h>

#include <cstddef>

class CatalogueStore;
class CustomFXTreeList;
class vn_text;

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
  void set_label(const char* text, FXint len);
  void append_label(const char* text);
  // Shows text, whose bytes a CatalogueStore holds, as the label without a
  // copy: a catalogue's labels would otherwise be a million small heap
  // blocks. The text must stay as it is while the item shows it.
  void lend_label(const vn_text& text);
  bool label_is_lent() const { return (state & LABEL_LENT) != 0; }

  virtual void setText(const FXString& text);

  FXint getBaseWidth(const FXTreeList* list) const;
  // Appends the digit-grouped decimal text of value to out ("1,234,567") and returns it.
  static FXString& getSizeString(FXulong value, FXString& out);
  // The same text written to out, which holds at least SIZE_TEXT_MAX bytes
  // (no terminating zero); returns its length.
  static const size_t SIZE_TEXT_MAX = 26;
  static size_t size_chars(FXulong value, char* out);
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
  // A state bit the toolkit does not use: the label's bytes belong to a store.
  static const FXuint LABEL_LENT = 0x80000000u;

  // Gives the label back its own (empty) text before anything may write or
  // free it.
  void return_label();

  virtual void draw(const FXTreeList* list, FXDC& dc, FXint x, FXint y, FXint w, FXint h) const;
};

#endif
