#include "widgets/CustomFXTreeItem.h"

#include <algorithm>
#include <cstdio>

#include "catalogue/CatalogueStore.h"
#include "vantis.h"

CustomFXTreeItem::CustomFXTreeItem(const FXString& text, FXIcon* oi, FXIcon* ci, void* ptr)
    : FXTreeItem(text, oi, ci, ptr) {}

CustomFXTreeItem::~CustomFXTreeItem() {}

void* CustomFXTreeItem::operator new(size_t size, CatalogueStore& store) {
  return store.allocate(size, alignof(CustomFXTreeItem));
}

FXint CustomFXTreeItem::getBaseWidth(const FXTreeList* list) const { return FXTreeItem::getWidth(list); }

FXString& CustomFXTreeItem::getSizeString(FXulong value, FXString& out) {
  // Unsigned: the largest sizes must not turn negative.
  char digits[32];
  int n = std::snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(value));
  char grouped[48];
  int len = 0;
  for (int i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) grouped[len++] = ',';
    grouped[len++] = digits[i];
  }
  out.append(grouped, len);
  return out;
}

FXString& CustomFXTreeItem::renderSizeString(FXString& out) const {
  if (vn_file* f = as_file(data)) return getSizeString(f->size, out);
  if (vn_dir* d = as_dir(data)) return getSizeString(d->size, out);
  return out;
}

FXint CustomFXTreeItem::getSizeWidth(const FXTreeList* list) const {
  vn_query* q = (as_file(data) || as_dir(data)) ? static_cast<vn_query*>(data) : nullptr;
  if (!q) return 0;
  if (q->additional_size == 0) {
    FXString text;
    renderSizeString(text);
    q->additional_size = list->getFont()->getTextWidth(text);
  }
  return q->additional_size;
}

FXint CustomFXTreeItem::getWidth(const FXTreeList* list) const {
  return getSizeWidth(list) + getBaseWidth(list) + EXTRA_WIDTH;
}

void CustomFXTreeItem::draw(const FXTreeList* list, FXDC& dc, FXint x, FXint y, FXint w, FXint h) const {
  FXTreeItem::draw(list, dc, x, y, w, h);
  FXString text;
  renderSizeString(text);
  if (text.empty()) return;
  FXFont* font = list->getFont();
  dc.setForeground(SIZE_TEXT_COLOR);
  dc.setFont(font);
  dc.drawText(x + getBaseWidth(list) + SIZE_TEXT_GAP, y + font->getFontAscent() + SIZE_TEXT_BASELINE_OFFSET,
              text.text(), text.length());
}
