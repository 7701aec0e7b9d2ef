#include "library/DirectoryPaths.h"

void DirectoryPaths::clear() {
  slots.clear();
  arena.clear();
  last_dir = 0;
  last_path.clear();
}

void DirectoryPaths::keep(uint32_t dir, uint32_t parent, const char* name, size_t name_len, const char* path,
                          size_t path_len) {
  if (slots.size() <= dir) slots.resize(static_cast<size_t>(dir) + 1);
  Slot& s = slots[dir];
  s.known = true;
  s.parent = parent;
  s.name_at = arena.size();
  s.name_len = name_len;
  arena.append(name, name_len);
  s.path_at = arena.size();
  s.path_len = path_len;
  arena.append(path, path_len);
}

namespace {

// More directories than a catalogue the reader accepts can hold.
const uint32_t MOST_DIRECTORIES = 1u << 28;

}  // namespace

bool DirectoryPaths::learn(uint32_t dir, uint32_t parent, const char* name, size_t n) {
  if (dir >= MOST_DIRECTORIES) return false;
  keep(dir, parent, name, n, "", 0);
  return true;
}

const DirectoryPaths::Slot* DirectoryPaths::slot(uint32_t dir) {
  if (dir < slots.size() && slots[dir].known) return &slots[dir];
  Facts f;
  if (!lookup || !lookup(dir, f)) return nullptr;
  keep(dir, f.parent, f.name.data(), f.name.size(), f.path.data(), f.path.size());
  return &slots[dir];
}

const std::string* DirectoryPaths::path(uint32_t dir) {
  if (dir == 0) return &empty;
  if (dir == last_dir) return &last_path;
  const Slot* s = slot(dir);
  if (!s) return nullptr;
  // A directory right below the last one, as a walk down a deep tree meets
  // them, extends its path instead of walking up the whole way.
  if (last_dir != 0 && s->parent == last_dir) {
    last_path.push_back('/');
    last_path.append(arena, s->name_at, s->name_len);
    last_dir = dir;
    return &last_path;
  }
  chain.clear();
  uint32_t whole = 0;
  for (uint32_t d = dir; d != 0;) {
    const Slot* at = slot(d);
    if (!at) return nullptr;
    if (at->path_len) {
      whole = d;
      break;
    }
    // A parent always comes before its directory: a number that does not go
    // down is a damaged library, not a loop to follow.
    if (at->parent >= d) return nullptr;
    chain.push_back(d);
    d = at->parent;
  }
  last_path.clear();
  if (whole) last_path.append(arena, slots[whole].path_at, slots[whole].path_len);
  bool first = !whole;
  for (size_t i = chain.size(); i-- > 0;) {
    if (!first) last_path.push_back('/');
    first = false;
    last_path.append(arena, slots[chain[i]].name_at, slots[chain[i]].name_len);
  }
  last_dir = dir;
  return &last_path;
}
