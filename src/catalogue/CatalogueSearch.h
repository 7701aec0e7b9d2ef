#ifndef VANTIS_CATALOGUE_CATALOGUE_SEARCH_H
#define VANTIS_CATALOGUE_CATALOGUE_SEARCH_H

#include <atomic>
#include <cstddef>
#include <vector>

#include "catalogue/SearchCriteria.h"

class CustomFXTreeItem;

// A stand-in with the interface of the shared search, enough to build the
// window against; replaced by the real one.
class CatalogueSearch {
 public:
  bool prepare(const SearchCriteria& criteria);
  void start(CustomFXTreeItem* first);
  bool step(size_t budget, std::vector<CustomFXTreeItem*>& out);
  bool done() const { return !next; }
  size_t visited() const { return count; }
  bool run(CustomFXTreeItem* first, std::vector<CustomFXTreeItem*>& out, const std::atomic<bool>* stop = nullptr);
  bool matches(const CustomFXTreeItem& item) const;

 private:
  SearchCriteria c;
  NameMatcher matcher;
  CustomFXTreeItem* next = nullptr;
  size_t count = 0;
};

#endif
