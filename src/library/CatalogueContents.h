#ifndef VANTIS_LIBRARY_CATALOGUE_CONTENTS_H
#define VANTIS_LIBRARY_CATALOGUE_CONTENTS_H

// What the library keeps of one catalogue file, read by CatalogueIndexer and
// handed to the back end that stores it: every entry in document order (the
// order of vantis-cat list) with what a search result needs, and the facts
// about the catalogue itself. Texts are clear bytes in one arena.

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/CatalogueSource.h"

struct IndexedEntry {
  enum : uint8_t {
    DIR = 1,
    // A file's mark, or a directory's state (MARK_PARTIAL, MARK_FULL) as the
    // tree derives it from the files below.
    MARK_PARTIAL = 2,
    MARK_FULL = 4,
    UNREADABLE = 8,
  };

  // The directory the entry lies in, by its number: directories are
  // numbered from 1 in document order; 0 is the top level.
  uint32_t dir = 0;
  uint32_t name_at = 0, name_len = 0;
  // No comment when comment_len is 0.
  uint32_t comment_at = 0, comment_len = 0;
  uint64_t size = 0;
  int32_t mtime = 0, ctime = 0, atime = 0;
  uint8_t flags = 0;

  bool is_dir() const { return flags & DIR; }
  // list's mark: a file 0 or 1, a directory 0, 1 or 2.
  int mark() const {
    if (flags & MARK_FULL) return is_dir() ? 2 : 1;
    return flags & MARK_PARTIAL ? 1 : 0;
  }
};

struct CatalogueContents {
  std::vector<IndexedEntry> entries;
  std::string texts;
  uint64_t dirs = 0, files = 0;
  // The sum of the file sizes, saturating.
  uint64_t bytes = 0;
  // The owner's name and the disk text, clear.
  std::string user, disk;
  CatalogueSource source;

  const char* name(const IndexedEntry& e) const { return texts.data() + e.name_at; }
  const char* comment(const IndexedEntry& e) const { return texts.data() + e.comment_at; }
};

#endif
