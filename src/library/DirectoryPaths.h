#ifndef VANTIS_LIBRARY_DIRECTORY_PATHS_H
#define VANTIS_LIBRARY_DIRECTORY_PATHS_H

// The paths of a catalogue's directories, put together from each
// directory's parent and name as results need them. A directory's facts are
// learnt as a pass over the entries meets it, or looked up once; the path
// of the directory asked for last is kept, as results come in document
// order and mostly one directory after another. A path is built by walking
// up the parents, never by recursion: catalogues nest 100,000 levels deep.

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class DirectoryPaths {
 public:
  // Looks up the parent and name of a directory not learnt; false when it
  // is not known (the library is damaged).
  using Lookup = std::function<bool(uint32_t dir, uint32_t& parent, std::string& name)>;

  explicit DirectoryPaths(Lookup lookup) : lookup(std::move(lookup)) {}

  // Starts over for another catalogue.
  void clear();
  void learn(uint32_t dir, uint32_t parent, const char* name, size_t n);
  // The names from the top level down to dir joined by "/"; empty for 0,
  // the top level. Null when a directory on the way is not known.
  const std::string* path(uint32_t dir);

 private:
  struct Known {
    uint32_t parent;
    std::string name;
  };

  Lookup lookup;
  std::unordered_map<uint32_t, Known> known;
  uint32_t last_dir = 0;
  std::string last_path;
  const std::string empty;
  std::vector<const Known*> chain;
};

#endif
