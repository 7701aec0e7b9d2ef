#ifndef VANTIS_CATALOGUE_VIEW_H
#define VANTIS_CATALOGUE_VIEW_H

#include <vector>

class CustomFXTreeItem;

// What a window beside the main window may ask of the catalogue it shows:
// where its tree begins, to show one entry, and to change marks with
// everything that follows from them (directory states, the unsaved-changes
// flag, the rows on screen). GUI thread only.
class CatalogueView {
 public:
  virtual ~CatalogueView() {}

  // The first top-level item of the catalogue; null when it is empty.
  virtual CustomFXTreeItem* first_entry() const = 0;
  // Brings item into view in the tree and in the file list, selected.
  virtual void show_entry(CustomFXTreeItem* item) = 0;
  // Marks (flag true) or unmarks files, and every file below directories.
  virtual void mark_entries(const std::vector<CustomFXTreeItem*>& items, bool flag) = 0;
};

#endif
