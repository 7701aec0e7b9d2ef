#ifndef VANTIS_LIBRARY_LIBRARY_CATALOGUE_H
#define VANTIS_LIBRARY_LIBRARY_CATALOGUE_H

// One catalogue file the library knows, as the library lists it.

#include <cstdint>
#include <string>

#include "catalogue/CatalogueSource.h"

// What tells whether a catalogue file changed since it was indexed: a file
// replaced or rewritten differs in at least one of these.
struct FileStamp {
  int64_t device = 0, inode = 0, size = 0;
  // Modification time in nanoseconds since 1970.
  int64_t mtime_ns = 0;

  bool operator==(const FileStamp& o) const {
    return device == o.device && inode == o.inode && size == o.size && mtime_ns == o.mtime_ns;
  }
  bool operator!=(const FileStamp& o) const { return !(*this == o); }
};

enum class CatalogueState {
  // Added, not indexed yet.
  pending = 0,
  indexed = 1,
  // The file is not there (any more): its last index stays searchable, as
  // the file may live on a drive that is not plugged in.
  missing = 2,
  // The file could not be read; error says why. Its last index, if any,
  // stays searchable.
  failed = 3,
};

struct LibraryCatalogue {
  int64_t id = 0;
  // Absolute, as added.
  std::string path;
  CatalogueState state = CatalogueState::pending;
  std::string error;
  // The version of the file that was indexed, or that failed.
  FileStamp stamp;
  bool has_stamp = false;
  // When it was last indexed, seconds since 1970 UTC; 0 never.
  int64_t indexed_at = 0;
  uint64_t dirs = 0, files = 0, bytes = 0;
  // Clear texts.
  std::string user, disk;
  CatalogueSource source;

  uint64_t entries() const { return dirs + files; }
};

// The word vantis-cat prints for a state.
const char* state_word(CatalogueState state);

#endif
