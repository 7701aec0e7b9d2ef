/*
 * Turns search hits, which are tree items, into paths, sizes, display rows and a sorted order.
 * entry_path joins entry_name's names from the root down, and the row and clipboard texts build on
 * both. sort_results computes one Keyed value per item, stable-sorts those and writes the items
 * back.
 */
#include "catalogue/search_results.h"

#include <algorithm>
#include <climits>
#include <string>

#include "catalogue/display_text.h"
#include "catalogue/file_list_sort.h"
#include "unix.h"
#include "vantis.h"
#include "widgets/CustomFXTreeItem.h"

namespace {

// label is the caller's buffer: for an item without a record the returned pointer points into it,
// so it is valid only until label changes.
const char* entry_name(const CustomFXTreeItem* item, FXString& label) {
  vn_text* name;
  vn_text* comment;
  if (record_texts(item->getData(), name, comment)) return name->text();
  label = item->getText();
  return label.text();
}

// A result's sort key, computed once per sort: a number, then a text when
// the numbers tie.
struct Keyed {
  FXlong number;
  std::string text;
  CustomFXTreeItem* item;
};

Keyed key_of(CustomFXTreeItem* item, ResultKey key) {
  // For NAME and PATH number stays 0 so text alone decides; for SIZE and MTIME text stays empty,
  // so ties keep their incoming order.
  Keyed k{0, std::string(), item};
  switch (key) {
    case ResultKey::NAME: {
      FXString label;
      k.text = entry_name(item, label);
      break;
    }
    case ResultKey::PATH:
      k.text = entry_path(item).text();
      break;
    case ResultKey::SIZE:
      // Sizes beyond 2^63 keep their order when shifted into signed range.
      k.number = static_cast<FXlong>(entry_size(item) - (static_cast<FXulong>(1) << 63));
      break;
    case ResultKey::MTIME: {
      const vn_file* f = as_file(item->getData());
      // LLONG_MIN lies below every FXint time, so every item that is not a file comes first when
      // ascending.
      k.number = f ? f->utc_mtime : LLONG_MIN;
      break;
    }
  }
  return k;
}

bool before(const Keyed& a, const Keyed& b) {
  if (a.number != b.number) return a.number < b.number;
  return byte_compare(a.text.c_str(), b.text.c_str()) < 0;
}

}  // namespace

FXString entry_path(const CustomFXTreeItem* item) {
  std::vector<const CustomFXTreeItem*> chain;
  for (const FXTreeItem* i = item; i; i = i->getParent()) chain.push_back(static_cast<const CustomFXTreeItem*>(i));
  FXString path;
  FXString label;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (it != chain.rbegin()) path.append('/');
    // Appended before the next call, since entry_name may reuse label for the next item's text.
    path.append(entry_name(*it, label));
  }
  return path;
}

FXulong entry_size(const CustomFXTreeItem* item) {
  void* data = item->getData();
  if (const vn_file* f = as_file(data)) return f->size;
  if (const vn_dir* d = as_dir(data)) return d->size;
  return 0;
}

FXString result_row_text(const CustomFXTreeItem* item) {
  FXString label;
  FXString text = readable_text(entry_name(item, label));
  text.append('\t');
  text.append(readable_text(entry_path(item).text()));
  text.append('\t');
  FXString size;
  text.append(CustomFXTreeItem::getSizeString(entry_size(item), size));
  text.append('\t');
  // Only files have a time; for anything else the row ends with an empty field after the last tab.
  if (const vn_file* f = as_file(item->getData())) {
    FXString date;
    format_date(date, f->utc_mtime);
    text.append(date);
  }
  return text;
}

FXString paths_text(const std::vector<CustomFXTreeItem*>& items) {
  FXString text;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) text.append('\n');
    text.append(entry_path(items[i]));
  }
  return text;
}

void sort_results(std::vector<CustomFXTreeItem*>& results, ResultKey key, bool ascending) {
  std::vector<Keyed> keyed;
  keyed.reserve(results.size());
  for (CustomFXTreeItem* item : results) keyed.push_back(key_of(item, key));
  // Descending swaps the arguments of before rather than reversing the result, so equal keys still
  // keep their tree order.
  if (ascending)
    std::stable_sort(keyed.begin(), keyed.end(), before);
  else
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return before(b, a); });
  for (size_t i = 0; i < keyed.size(); ++i) results[i] = keyed[i].item;
}
