/*
 * Tree items that draw their record's byte size after the label, and that can show a label whose
 * bytes live in the catalogue's store. Lending swaps the pointer inside the label's FXString.
 * return_label swaps it back to the shared empty constant before anything can free or write the
 * store's bytes, so every path that changes the label, and the destructor, calls it first.
 */
#include "widgets/CustomFXTreeItem.h"

#include <algorithm>
#include <cstdio>

#include "catalogue/CatalogueStore.h"
#include "vantis.h"

CustomFXTreeItem::CustomFXTreeItem(const FXString& text, FXIcon* oi, FXIcon* ci, void* ptr)
    : FXTreeItem(text, oi, ci, ptr) {}

// Without this, the base destructor would free the store's bytes as if the label owned them.
CustomFXTreeItem::~CustomFXTreeItem() { return_label(); }

namespace {
// The toolkit's string is one pointer to its bytes, with the length in the
// int just before them; an empty string points to a shared constant.
static_assert(sizeof(FXString) == sizeof(FXchar*), "the toolkit's string is one pointer");

FXchar*& bytes_of(FXString& s) { return *reinterpret_cast<FXchar**>(&s); }

FXchar* empty_bytes() {
  static FXString empty;
  return bytes_of(empty);
}
}  // namespace

void CustomFXTreeItem::return_label() {
  if (!(state & LABEL_LENT)) return;
  // The store's bytes are let go, not freed: the label takes the pointer that an empty FXString
  // holds.
  bytes_of(label) = empty_bytes();
  state &= ~LABEL_LENT;
}

void CustomFXTreeItem::lend_label(const vn_text& text) {
  if (text.empty()) {
    set_label("", 0);
    return;
  }
  return_label();
  // Releases any bytes the label owns before its pointer is overwritten.
  label = FXString();
  bytes_of(label) = const_cast<FXchar*>(text.text());
  state |= LABEL_LENT;
}

void CustomFXTreeItem::set_label(const char* text, FXint len) {
  return_label();
  label.assign(text, len);
}

void CustomFXTreeItem::append_label(const char* text) {
  if (state & LABEL_LENT) {
    // Appending would resize the store's bytes in place, so a private copy is taken first and the
    // text is appended to that.
    FXString own(label.text(), label.length());
    return_label();
    label = own;
  }
  label.append(text);
}

void CustomFXTreeItem::setText(const FXString& text) {
  return_label();
  FXTreeItem::setText(text);
}

// Memory comes from the store. Both deletes are empty, because the store releases the memory with
// the whole catalogue.
void* CustomFXTreeItem::operator new(size_t size, CatalogueStore& store) {
  return store.allocate(size, alignof(CustomFXTreeItem));
}

FXint CustomFXTreeItem::getBaseWidth(const FXTreeList* list) const { return FXTreeItem::getWidth(list); }

// Prints the digits first, then puts a comma before each digit that has a multiple of three digits
// after it: 1234567 gives 1,234,567. Twenty digits plus six commas fill SIZE_TEXT_MAX.
size_t CustomFXTreeItem::size_chars(FXulong value, char* out) {
  // Unsigned: the largest sizes must not turn negative.
  char digits[24];
  int n = std::snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(value));
  size_t len = 0;
  for (int i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out[len++] = ',';
    out[len++] = digits[i];
  }
  return len;
}

FXString& CustomFXTreeItem::getSizeString(FXulong value, FXString& out) {
  char grouped[SIZE_TEXT_MAX];
  out.append(grouped, static_cast<FXint>(size_chars(value, grouped)));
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
  // The width is measured once and cached in the record; zero marks it as not yet measured.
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

// The base draws the icon and label; the size text follows after the label's width and the gap.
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
