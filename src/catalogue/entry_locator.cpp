/*
 * Finds an entry in two tries. First it counts entries in document order up to number and takes
 * that entry if its path matches. Otherwise it walks the path one name at a time down from the top
 * level. Both walks follow sibling and parent links in loops, so depth costs no stack.
 */
#include "catalogue/entry_locator.h"

#include "catalogue/search_results.h"
#include "widgets/CustomFXTreeList.h"

namespace {

bool is_entry(const CustomFXTreeItem* item) { return as_dir(item->getData()) || as_file(item->getData()); }

// The entry after item in document order: only directories are entered.
CustomFXTreeItem* next_entry(CustomFXTreeItem* item) {
  // Only directories are entered. Past the last child of a level, the walk climbs until an
  // ancestor has a next sibling, and gives null once it climbs above the top level.
  if (as_dir(item->getData()) && item->getFirst()) return item->getFirst();
  while (item && !item->getNext()) item = item->getParent();
  return item ? item->getNext() : nullptr;
}

const char* name_of(const CustomFXTreeItem* item) {
  vn_text* name;
  vn_text* comment;
  return record_texts(item->getData(), name, comment) ? name->text() : "";
}

}  // namespace

CustomFXTreeItem* find_entry(CustomFXTreeList& tree, uint32_t number, const std::string& path) {
  uint32_t n = 0;
  for (CustomFXTreeItem* item = tree.getFirstItem(); item; item = next_entry(item)) {
    if (!is_entry(item)) continue;
    // Only the entry counted as number is compared. If its path differs, the count stops and the
    // path walk below decides.
    if (n++ != number) continue;
    if (entry_path(item).text() == path) return item;
    break;
  }
  // The path, one name after another down from the top level.
  CustomFXTreeItem* level = tree.getFirstItem();
  size_t from = 0;
  while (level) {
    const size_t slash = path.find('/', from);
    const std::string name = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
    CustomFXTreeItem* match = nullptr;
    for (CustomFXTreeItem* item = level; item && !match; item = item->getNext())
      if (is_entry(item) && name == name_of(item)) match = item;
    if (!match || slash == std::string::npos) return match;
    level = match->getFirst();
    from = slash + 1;
  }
  return nullptr;
}
