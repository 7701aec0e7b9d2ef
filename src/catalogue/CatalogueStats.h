#ifndef VANTIS_CATALOGUE_CATALOGUE_STATS_H
#define VANTIS_CATALOGUE_CATALOGUE_STATS_H

// Figures about a whole catalogue or one directory: how many directories,
// files and empty directories, the deepest path, the files by extension
// and by year of modification, and the largest files.
//
// The walk reads the tree only, never a widget, so it runs without a
// display; it keeps a stack of its own (catalogues nest 100,000 levels
// deep). Nobody may change the tree while it runs.

#include <fx.h>

#include <string>
#include <vector>

class CustomFXTreeItem;

class CatalogueStats {
 public:
  // The files with one extension (lower case, without the dot; empty for
  // the files without one, see find_extension) or of one year.
  struct Group {
    std::string extension;
    int year = 0;  // 0: the file has no time
    FXulong files = 0;
    FXulong bytes = 0;
  };

  static constexpr size_t LARGEST = 100;

  // Counts first and its siblings, each with everything below it: the
  // whole catalogue from the first top-level item, or a directory's
  // contents from its first child.
  void count(CustomFXTreeItem* first);

  FXulong directories() const { return dirs; }
  FXulong files() const { return file_count; }
  FXulong empty_directories() const { return empty_dirs; }
  // The sum of the file sizes (saturating).
  FXulong bytes() const { return total; }
  // The entry with the most names in its path (the first one in tree
  // order), and that number; null and 0 when nothing was counted.
  CustomFXTreeItem* deepest() const { return deepest_item; }
  int deepest_depth() const { return deepest_levels; }

  // By extension, most bytes first (then more files, then the extension
  // in byte order).
  const std::vector<Group>& by_extension() const { return extensions; }
  // By year of modification in UTC, earliest first; files without a time
  // (0) last, as year 0.
  const std::vector<Group>& by_year() const { return years; }
  // The LARGEST largest files, largest first; equal sizes in tree order.
  const std::vector<CustomFXTreeItem*>& largest() const { return top; }

  // The share of bytes in the whole, 0 to 1 (0 when the whole is 0).
  double share(FXulong part) const { return total ? static_cast<double>(part) / static_cast<double>(total) : 0; }

 private:
  FXulong dirs = 0;
  FXulong file_count = 0;
  FXulong empty_dirs = 0;
  FXulong total = 0;
  CustomFXTreeItem* deepest_item = nullptr;
  int deepest_levels = 0;
  std::vector<Group> extensions;
  std::vector<Group> years;
  std::vector<CustomFXTreeItem*> top;
};

// The UTC year of a time in seconds since 1970.
int utc_year(FXlong seconds);

#endif
