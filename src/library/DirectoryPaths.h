#ifndef VANTIS_LIBRARY_DIRECTORY_PATHS_H
#define VANTIS_LIBRARY_DIRECTORY_PATHS_H

// The paths of a catalogue's directories as results need them. A
// directory's facts are learnt as a pass over the entries meets it, or
// looked up once: its parent, its name and, unless it is very long, its
// whole path. A path not known whole is put together by walking up the
// parents to one that is (never by recursion: catalogues nest 100,000 levels
// deep). The path of the directory asked for last is kept, as results come
// in document order and mostly one directory after another.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class DirectoryPaths {
 public:
  // What the library keeps of a directory; path is empty when it was too
  // long to keep.
  struct Facts {
    uint32_t parent = 0;
    std::string name;
    std::string path;
  };
  // Looks up a directory not learnt; false when it is not known (the
  // library is damaged).
  using Lookup = std::function<bool(uint32_t dir, Facts& facts)>;

  explicit DirectoryPaths(Lookup lookup) : lookup(std::move(lookup)) {}

  // Starts over for another catalogue.
  void clear();
  // False for a number no catalogue has (the library is damaged).
  bool learn(uint32_t dir, uint32_t parent, const char* name, size_t n);
  // The names from the top level down to dir joined by "/"; empty for 0,
  // the top level. Null when a directory on the way is not known.
  const std::string* path(uint32_t dir);

 private:
  // A directory's facts, its texts in the arena. Directories are numbered
  // densely, so they are kept by number: a pass over ten million entries
  // learns a million of them without a heap block each.
  struct Slot {
    bool known = false;
    uint32_t parent = 0;
    size_t name_at = 0, name_len = 0;
    size_t path_at = 0, path_len = 0;
  };

  const Slot* slot(uint32_t dir);
  void keep(uint32_t dir, uint32_t parent, const char* name, size_t name_len, const char* path, size_t path_len);

  Lookup lookup;
  std::vector<Slot> slots;
  std::string arena;
  uint32_t last_dir = 0;
  std::string last_path;
  const std::string empty;
  std::vector<uint32_t> chain;
};

#endif
