#ifndef VANTIS_LIBRARY_RESULTS_H
#define VANTIS_LIBRARY_RESULTS_H

// What the library window shows: the rows of the catalogue table, and the
// results of a search with their count, total size and the orders they can
// be put in. Plain data and text; no display needed.

#include <fx.h>

#include <cstdint>
#include <string>
#include <vector>

#include "library/LibraryCatalogue.h"
#include "library/LibrarySearcher.h"

// A catalogue's row: disk text, owner, entries, total size, when scanned,
// free space, when indexed, state (with the error of a failed one), file;
// separated by tabs. Facts not known are empty.
FXString catalogue_row_text(const LibraryCatalogue& c);

// How a result names its disc: the catalogue's disk text, or else the
// catalogue file's name.
FXString disc_text(const LibraryCatalogue& c);

class LibraryResults {
 public:
  // The columns of the results, in order.
  enum class Key { NAME, DISC, PATH, SIZE, MTIME };

  void clear();
  // Adds results in the order found; their catalogue indices refer to
  // catalogues, the searcher's list so far (which only grows).
  void append(std::vector<LibrarySearcher::Result>& found, const std::vector<LibraryCatalogue>& catalogues);

  size_t size() const { return results.size(); }
  uint64_t total() const { return total_size; }
  const LibrarySearcher::Result& at(size_t i) const { return results[i]; }
  const LibraryCatalogue& catalogue_of(size_t i) const { return known[results[i].catalogue]; }
  // The entry's path in its catalogue: its directories' names and its own,
  // joined by "/".
  std::string path(size_t i) const;
  // Name, disc, path, size and modification time (none for a directory),
  // separated by tabs; bytes that are not UTF-8 shown readably.
  FXString row_text(size_t i) const;

  // Sorts stably: results with equal keys keep their order. Names and
  // paths compare byte by byte, discs by their text; directories have no
  // time and sort as older than every file.
  void sort(Key key, bool ascending);

 private:
  std::vector<LibrarySearcher::Result> results;
  std::vector<LibraryCatalogue> known;
  uint64_t total_size = 0;
};

#endif
