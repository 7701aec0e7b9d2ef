#ifndef VANTIS_CATALOGUE_ENTRY_LOCATOR_H
#define VANTIS_CATALOGUE_ENTRY_LOCATOR_H

// Finding again, in a loaded catalogue, an entry that the library found:
// the library knows its place in document order and its path.

#include <cstdint>
#include <string>

class CustomFXTreeItem;
class CustomFXTreeList;

// The entry at place number in document order (counting directories and
// files from 0, each directory before its contents, as vantis-cat list goes)
// when its path (names from the top level joined by "/") is path; else, as
// the file has changed since it was indexed, the first entry with that path.
// Null when there is none. Walks the items' links, never recursing.
CustomFXTreeItem* find_entry(CustomFXTreeList& tree, uint32_t number, const std::string& path);

#endif
