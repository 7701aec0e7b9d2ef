/*
 * Sits between a scan and the next sink and pairs each scanned entry with the old catalogue's
 * entry at the same path, using a stack of old counterparts that open_dir pushes and close_dir
 * pops. A paired entry is forwarded with the old comment, a file also with its mark and, when
 * allowed, its checksum; an unpaired one goes on unchanged. Where the scan could not read, the old
 * entries are replayed into next instead.
 */
#include "catalogue/CarryOverSink.h"

namespace {
const uint32_t NONE = EntryTable::NONE;
}

CarryOverSink::CarryOverSink(const EntryTable& old, EntrySink& next, bool reuse_checksums)
    : old(old), next(next), reuse_checksums(reuse_checksums) {}

uint32_t CarryOverSink::counterpart(const char* name, size_t n, bool dir) const {
  if (open.empty()) {
    uint32_t count = 0;
    const uint32_t* top = old.children(NONE, count);
    // A lone top-level directory pairs whatever its name: a top directory named data, scanned
    // against an old catalogue whose only top entry is a directory named Backup, still pairs and
    // is forwarded as Backup.
    if (dir && count == 1 && old[top[0]].dir) return top[0];
  } else if (open.back() == NONE) {
    // Below a directory without a counterpart nothing can pair.
    return NONE;
  }
  const uint32_t o = old.find_child(open.empty() ? NONE : open.back(), name, n, dir);
  return o != NONE && old[o].dir == dir ? o : NONE;
}

void CarryOverSink::open_dir(const DirEntry& dir) {
  const uint32_t o = counterpart(dir.name, dir.name_len, true);
  DirEntry out = dir;
  if (o != NONE) {
    out.comment = old.comment(o);
    out.comment_len = old.comment_len(o);
    if (open.empty()) {
      out.name = old.name(o);
      out.name_len = old.name_len(o);
    }
  }
  next.open_dir(out);
  // Pushed even when NONE, so close_dir's pop stays in step with the scan's nesting.
  open.push_back(o);
  if (dir.unreadable && o != NONE) {
    kept_entries.push_back(o);
    // Replays the old contents inside the directory just opened; the scan's own close_dir ends it,
    // which is why keep_contents closes only the levels it opens itself.
    keep_contents(o);
  }
}

bool CarryOverSink::close_dir() {
  if (!open.empty()) open.pop_back();
  return next.close_dir();
}

void CarryOverSink::add_file(const FileEntry& file) {
  const uint32_t o = counterpart(file.name, file.name_len, false);
  if (o == NONE) {
    next.add_file(file);
    return;
  }
  FileEntry out = file;
  out.comment = old.comment(o);
  out.comment_len = old.comment_len(o);
  out.checked = old[o].checked;
  if (reuse_checksums && !out.checksum && old.checksum(o) && old[o].size == file.size && old[o].mtime == file.mtime) {
    out.checksum = old.checksum(o);
    ++reused;
  }
  next.add_file(out);
}

// The scan could not look at the entry, so its kind is not known: a file
// of the name is taken first, as find_child prefers.
void CarryOverSink::entry_unreadable(const char* name, size_t name_len) {
  // At the top level or under an unpaired directory there is no old entry to keep.
  if (open.empty() || open.back() == NONE) return;
  const uint32_t o = old.find_child(open.back(), name, name_len, false);
  if (o == NONE) return;
  kept_entries.push_back(o);
  keep(o);
}

void CarryOverSink::keep(uint32_t o) {
  if (!old[o].dir) {
    next.add_file(old.file_entry(o));
    return;
  }
  next.open_dir(old.dir_entry(o));
  keep_contents(o);
  next.close_dir();
}

// Depth first with a stack of its own: a catalogue may nest deeply.
void CarryOverSink::keep_contents(uint32_t dir) {
  struct Level {
    const uint32_t* kids;
    uint32_t count;
    uint32_t at;
  };
  std::vector<Level> levels;
  uint32_t count = 0;
  const uint32_t* kids = old.children(dir, count);
  levels.push_back(Level{kids, count, 0});
  while (!levels.empty()) {
    Level& l = levels.back();
    if (l.at == l.count) {
      levels.pop_back();
      // The first level is the directory the caller opened, so only deeper levels close here.
      if (!levels.empty()) next.close_dir();
      continue;
    }
    const uint32_t c = l.kids[l.at++];
    if (!old[c].dir) {
      next.add_file(old.file_entry(c));
      continue;
    }
    next.open_dir(old.dir_entry(c));
    uint32_t n = 0;
    const uint32_t* k = old.children(c, n);
    levels.push_back(Level{k, n, 0});
  }
}
