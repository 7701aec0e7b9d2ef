/*
 * Keeps catalogue entries in one flat table. add_dir() and add_file() append entries that refer to
 * their parent by index, put name and comment bytes into one arena and checksums into a packed
 * array. finish() then builds order, which holds each directory's children together and sorted by
 * name; children(), find_child() and find_path() rely on it. Entries added after finish() have no
 * child range until it runs again, and link() keeps a tree item per entry in items.
 */
#include "catalogue/EntryTable.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {
// Orders bytes as memcmp does, with a prefix before its extensions: "ab" sorts before "abc".
int compare_bytes(const char* a, size_t an, const char* b, size_t bn) {
  const int c = std::memcmp(a, b, std::min(an, bn));
  if (c != 0) return c;
  return an < bn ? -1 : an > bn ? 1 : 0;
}
}  // namespace

uint32_t EntryTable::next_index() const {
  // NONE means no entry, so an index may never reach it; a full index space is reported as out of
  // memory.
  if (entries.size() >= NONE) throw std::bad_alloc();
  return static_cast<uint32_t>(entries.size());
}

void EntryTable::append_texts(Entry& e, const char* name, size_t name_len, const char* comment, size_t comment_len) {
  // Lengths are stored in 32 bits, so longer texts are refused as out of memory rather than cut
  // short.
  if (name_len > UINT32_MAX || comment_len > UINT32_MAX) throw std::bad_alloc();
  // The comment is placed directly after the name; only the name's offset is stored.
  e.name = arena.size();
  e.name_len = static_cast<uint32_t>(name_len);
  e.comment_len = static_cast<uint32_t>(comment_len);
  arena.insert(arena.end(), name, name + name_len);
  arena.insert(arena.end(), comment, comment + comment_len);
}

void EntryTable::reserve(size_t count, size_t text_bytes) {
  entries.reserve(count);
  arena.reserve(text_bytes);
}

void EntryTable::clear() {
  entries.clear();
  arena.clear();
  checksums.clear();
  items.clear();
  order.clear();
  top_first = 0;
  top_count = 0;
}

uint32_t EntryTable::add_dir(uint32_t parent, const DirEntry& dir) {
  const uint32_t i = next_index();
  Entry e;
  e.parent = parent;
  e.dir = true;
  e.unreadable = dir.unreadable;
  append_texts(e, dir.name, dir.name_len, dir.comment, dir.comment_len);
  entries.push_back(e);
  return i;
}

uint32_t EntryTable::add_file(uint32_t parent, const FileEntry& file) {
  const uint32_t i = next_index();
  Entry e;
  e.parent = parent;
  e.size = file.size;
  e.mtime = file.mtime;
  e.atime = file.atime;
  e.ctime = file.ctime;
  e.checked = file.checked;
  append_texts(e, file.name, file.name_len, file.comment, file.comment_len);
  if (file.checksum) {
    // Checksums are packed CHECKSUM_BYTES apart and the entry keeps the slot number: the third
    // checksum is slot 2, starting at byte 2 * CHECKSUM_BYTES.
    e.checksum = static_cast<uint32_t>(checksums.size() / CHECKSUM_BYTES);
    checksums.insert(checksums.end(), file.checksum, file.checksum + CHECKSUM_BYTES);
  }
  entries.push_back(e);
  return i;
}

DirEntry EntryTable::dir_entry(uint32_t i) const {
  DirEntry d;
  d.name = name(i);
  d.name_len = name_len(i);
  d.comment = comment(i);
  d.comment_len = comment_len(i);
  d.unreadable = entries[i].unreadable;
  return d;
}

FileEntry EntryTable::file_entry(uint32_t i) const {
  const Entry& e = entries[i];
  FileEntry f;
  f.name = name(i);
  f.name_len = name_len(i);
  f.comment = comment(i);
  f.comment_len = comment_len(i);
  f.size = e.size;
  f.atime = e.atime;
  f.mtime = e.mtime;
  f.ctime = e.ctime;
  f.checked = e.checked;
  f.checksum = checksum(i);
  return f;
}

void EntryTable::link(uint32_t i, void* item) {
  // items grows to the current entry count, filled with null, when an index past its end is
  // linked.
  if (items.size() <= i) items.resize(entries.size(), nullptr);
  items[i] = item;
}

// Counting sort by parent, then each run sorted by name: every directory's
// children lie together in order.
void EntryTable::finish() {
  const size_t n = entries.size();
  // There is one counter per entry, since any entry may be a parent, plus slot n for the top-level
  // entries whose parent is NONE.
  std::vector<uint32_t> counts(n + 1, 0);
  for (const Entry& e : entries) ++counts[e.parent == NONE ? n : e.parent];
  order.assign(n, 0);
  uint32_t at = 0;
  // Prefix sums turn counts into start offsets: child counts 2, 0, 3 give starts 0, 2, 2.
  for (size_t p = 0; p <= n; ++p) {
    const uint32_t c = counts[p];
    counts[p] = at;
    if (p < n) {
      entries[p].first_child = at;
      entries[p].child_count = c;
    } else {
      top_first = at;
      top_count = c;
    }
    at += c;
  }
  // Each counts[p] now advances as a child is placed, filling parent p's range in index order
  // before the name sort.
  for (uint32_t i = 0; i < n; ++i) order[counts[entries[i].parent == NONE ? n : entries[i].parent]++] = i;
  // A directory before a file of the same name, so that a lookup of either
  // kind finds its own first.
  auto less = [this](uint32_t a, uint32_t b) {
    const int c = compare_names(a, *this, b);
    if (c != 0) return c < 0;
    // For the same name a directory comes before a file, then the lower index, which makes the
    // order strict.
    if (entries[a].dir != entries[b].dir) return entries[a].dir;
    return a < b;
  };
  for (size_t p = 0; p <= n; ++p) {
    const uint32_t first = p < n ? entries[p].first_child : top_first;
    const uint32_t count = p < n ? entries[p].child_count : top_count;
    if (count > 1) std::sort(order.begin() + first, order.begin() + first + count, less);
  }
}

const unsigned char* EntryTable::checksum(uint32_t i) const {
  const uint32_t c = entries[i].checksum;
  // An entry without a checksum holds NONE.
  return c == NONE ? nullptr : checksums.data() + static_cast<size_t>(c) * CHECKSUM_BYTES;
}

const uint32_t* EntryTable::children(uint32_t dir, uint32_t& count) const {
  // NONE stands for the top level.
  if (dir == NONE) {
    count = top_count;
    return order.data() + top_first;
  }
  count = entries[dir].child_count;
  return order.data() + entries[dir].first_child;
}

uint32_t EntryTable::find_child(uint32_t dir, const char* name, size_t n, bool want_dir) const {
  uint32_t count = 0;
  const uint32_t* kids = children(dir, count);
  const uint32_t* end = kids + count;
  // Binary search for the first child whose name is not less than the one sought; this works
  // because finish() sorted each range by the same byte order.
  const uint32_t* at = std::lower_bound(
      kids, end, 0u, [&](uint32_t k, uint32_t) { return compare_bytes(this->name(k), name_len(k), name, n) < 0; });
  uint32_t first = NONE;
  // Among equal names, one of the wanted kind wins; otherwise the first of the other kind is
  // returned, so a caller that cares must check the kind.
  for (; at != end && compare_bytes(this->name(*at), name_len(*at), name, n) == 0; ++at) {
    if (entries[*at].dir == want_dir) return *at;
    if (first == NONE) first = *at;
  }
  return first;
}

uint32_t EntryTable::find_path(const std::string& path) const {
  uint32_t at = NONE;
  size_t from = 0;
  for (;;) {
    // Every component but the last is looked up as a directory. For "a/b/c", a and then b are
    // directories and c prefers a file. A file returned midway has no children, so the next lookup
    // gives NONE.
    const size_t slash = path.find('/', from);
    const bool last = slash == std::string::npos;
    const size_t end = last ? path.size() : slash;
    at = find_child(at, path.data() + from, end - from, !last);
    if (at == NONE || last) return at;
    from = slash + 1;
  }
}

std::string EntryTable::path(uint32_t i) const {
  std::vector<uint32_t> chain;
  // Collects the entry and its ancestors leaf first, then joins them from the top with '/'.
  for (uint32_t at = i; at != NONE; at = entries[at].parent) chain.push_back(at);
  std::string out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (it != chain.rbegin()) out += '/';
    out.append(name(*it), name_len(*it));
  }
  return out;
}

uint32_t EntryTable::depth(uint32_t i) const {
  uint32_t d = 0;
  // A top-level entry has depth 0.
  for (uint32_t at = entries[i].parent; at != NONE; at = entries[at].parent) ++d;
  return d;
}

bool EntryTable::within(uint32_t i, uint32_t anc) const {
  // An entry counts as within itself.
  for (uint32_t at = i; at != NONE; at = entries[at].parent)
    if (at == anc) return true;
  return false;
}

int EntryTable::compare_names(uint32_t a, const EntryTable& other, uint32_t b) const {
  return compare_bytes(name(a), name_len(a), other.name(b), other.name_len(b));
}
