/*
 * Resolves a slash-separated path by matching each non-empty part against the names on one sibling
 * level, then descending into the matched item's children for the next part.
 */
#include "catalogue/entry_lookup.h"

#include <cstring>

#include "vantis.h"
#include "widgets/CustomFXTreeItem.h"

namespace {

bool has_name(const CustomFXTreeItem* item, const char* part, size_t n) {
  vn_text* name;
  vn_text* comment;
  if (!record_texts(item->getData(), name, comment)) return false;
  const char* text = name->text();
  // The name must equal the part exactly: the check on text[n] rejects a name that only begins
  // with it.
  return std::strncmp(text, part, n) == 0 && text[n] == '\0';
}

}  // namespace

CustomFXTreeItem* find_entry_by_path(CustomFXTreeItem* first, const char* path) {
  CustomFXTreeItem* found = nullptr;
  CustomFXTreeItem* level = first;
  while (*path) {
    const char* end = std::strchr(path, '/');
    const size_t n = end ? static_cast<size_t>(end - path) : std::strlen(path);
    if (n) {
      CustomFXTreeItem* item = level;
      while (item && !has_name(item, path, n)) item = item->getNext();
      if (!item) return nullptr;
      found = item;
      level = item->getFirst();
    }
    path += n;
    if (*path) ++path;
  }
  return found;
}
