#include "library/DirectoryPaths.h"

void DirectoryPaths::clear() {
  known.clear();
  last_dir = 0;
  last_path.clear();
}

void DirectoryPaths::learn(uint32_t dir, uint32_t parent, const char* name, size_t n) {
  Facts& k = known[dir];
  k.parent = parent;
  k.name.assign(name, n);
}

const std::string* DirectoryPaths::path(uint32_t dir) {
  if (dir == 0) return &empty;
  if (dir == last_dir) return &last_path;
  // A directory right below the last one, as a walk down a deep tree meets
  // them, extends its path instead of walking up the whole way.
  auto below = known.find(dir);
  if (below != known.end() && last_dir != 0 && below->second.parent == last_dir) {
    last_path.push_back('/');
    last_path += below->second.name;
    last_dir = dir;
    return &last_path;
  }
  chain.clear();
  const std::string* whole = nullptr;
  for (uint32_t d = dir; d != 0;) {
    auto it = known.find(d);
    if (it == known.end()) {
      Facts k;
      if (!lookup || !lookup(d, k)) return nullptr;
      it = known.emplace(d, std::move(k)).first;
    }
    if (!it->second.path.empty()) {
      whole = &it->second.path;
      break;
    }
    // A parent always comes before its directory: a number that does not go
    // down is a damaged library, not a loop to follow.
    if (it->second.parent >= d) return nullptr;
    chain.push_back(&it->second);
    d = it->second.parent;
  }
  last_path = whole ? *whole : std::string();
  bool first = !whole;
  for (size_t i = chain.size(); i-- > 0;) {
    if (!first) last_path.push_back('/');
    first = false;
    last_path += chain[i]->name;
  }
  last_dir = dir;
  return &last_path;
}
