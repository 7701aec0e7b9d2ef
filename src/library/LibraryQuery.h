#ifndef VANTIS_LIBRARY_LIBRARY_QUERY_H
#define VANTIS_LIBRARY_LIBRARY_QUERY_H

// A search over the library: the criteria of the viewer's search window and
// of vantis-cat find, the catalogues to search, and a way to stop.

#include <atomic>
#include <cstdint>
#include <vector>

#include "catalogue/EntryMatcher.h"

struct LibraryQuery {
  // Prepared by the caller: it holds the criteria, and prepare() said
  // whether the pattern is valid.
  const EntryMatcher* matcher = nullptr;
  // The catalogues by id; empty: all of them.
  std::vector<int64_t> catalogues;
  // Turns true to end the search early (a newer one replaces it).
  const std::atomic<bool>* stop = nullptr;
};

#endif
