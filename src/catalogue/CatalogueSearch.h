#ifndef VANTIS_CATALOGUE_CATALOGUE_SEARCH_H
#define VANTIS_CATALOGUE_CATALOGUE_SEARCH_H

// A search over a catalogue tree in tree order (depth first, each directory
// before its contents, the order of vantis-cat list). Only directory and
// file entries are visited; any other item is passed over with everything
// below it.
//
// Resumable: step() visits at most `budget` items and returns, so the viewer
// can search in slices on its own thread while the user keeps browsing;
// run() does the whole walk on any thread and stops when *stop becomes true.
// It reads the tree only, never a widget: nobody may change the tree (load,
// scan, marks) while a step or run is under way. One object serves one
// thread at a time (matching folds names into a buffer of its own); two
// threads may search the same tree with two objects. Each entry is tested by
// an EntryMatcher, as the library of catalogues tests the entries it indexed.

#include <atomic>
#include <cstddef>
#include <vector>

#include "catalogue/EntryMatcher.h"

class CustomFXTreeItem;

class CatalogueSearch {
 public:
  // Takes the criteria and compiles the pattern. False when it is not a valid
  // expression (the caller shows string 101); nothing matches then.
  bool prepare(const SearchCriteria& criteria);

  // Starts (again) at the first top-level item of a tree
  // (CustomFXTreeList::getFirstItem()); null gives a walk that is done.
  void start(CustomFXTreeItem* first);

  // Visits up to budget items, appending those that match to out. True when
  // the walk is done.
  bool step(size_t budget, std::vector<CustomFXTreeItem*>& out);

  bool done() const { return !next; }

  // Items visited since start().
  size_t visited() const { return count; }

  // The whole walk; false when *stop turned true before the end (out then
  // holds the matches so far).
  bool run(CustomFXTreeItem* first, std::vector<CustomFXTreeItem*>& out, const std::atomic<bool>* stop = nullptr);

  // Whether one entry matches: the test step() applies to each item. False
  // for an item that is neither a directory nor a file.
  bool matches(const CustomFXTreeItem& item) const;

  const SearchCriteria& criteria() const { return matcher.criteria(); }

 private:
  EntryMatcher matcher;
  CustomFXTreeItem* next = nullptr;
  size_t count = 0;
};

#endif
