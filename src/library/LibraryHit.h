#ifndef VANTIS_LIBRARY_LIBRARY_HIT_H
#define VANTIS_LIBRARY_LIBRARY_HIT_H

// One entry a library search found, with what a result line needs, and the
// receiver of the results.

#include <cstddef>
#include <cstdint>
#include <string>

struct LibraryCatalogue;

struct LibraryHit {
  const LibraryCatalogue* catalogue = nullptr;
  // The entry's place in the catalogue's document order (the order of
  // vantis-cat list), counting from 0.
  uint32_t entry = 0;
  bool is_dir = false;
  // As list prints it: a file 0 or 1, a directory 0, 1 or 2.
  int mark = 0;
  uint64_t size = 0;
  int32_t mtime = 0, ctime = 0, atime = 0;
  // The names of the directories above the entry, from the top level down,
  // joined by "/"; empty for an entry at the top level. Clear bytes.
  const std::string* dir_path = nullptr;
  const char* name = "";
  size_t name_len = 0;
  const char* comment = "";
  size_t comment_len = 0;

  // The whole path: dir_path, "/", the name.
  std::string path() const;
};

class LibraryHits {
 public:
  virtual ~LibraryHits() = default;
  // Each result in turn, catalogues in the order of their paths, entries in
  // document order; false stops the search.
  virtual bool found(const LibraryHit& hit) = 0;
};

#endif
