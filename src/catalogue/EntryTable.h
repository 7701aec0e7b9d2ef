#ifndef VANTIS_ENTRY_TABLE_H
#define VANTIS_ENTRY_TABLE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/EntrySink.h"
#include "catalogue/records.h"

// A catalogue's entries in a compact form for comparing catalogues and
// carrying user data from one to another: no tree items, names and
// comments as clear bytes in one arena, and after finish() each
// directory's children in byte order of their names, so that a child is
// found by name with a binary search and two directories are compared by
// merging their children. Built on one thread, then only read (from any
// number of threads).
//
// An entry may be linked to the tree item it was read from (the viewer's
// catalogue), so that what a comparison finds can be shown and changed
// there.
class EntryTable {
 public:
  static constexpr uint32_t NONE = UINT32_MAX;

  struct Entry {
    uint64_t size = 0;
    // Offset of the name in the arena; the comment follows it.
    uint64_t name = 0;
    uint32_t name_len = 0;
    uint32_t comment_len = 0;
    uint32_t parent = NONE;
    // The children: children_order()[first_child ...] after finish().
    uint32_t first_child = 0;
    uint32_t child_count = 0;
    // Index into the checksums, or NONE.
    uint32_t checksum = NONE;
    int32_t mtime = 0;
    int32_t atime = 0;
    int32_t ctime = 0;
    bool dir = false;
    bool checked = false;
    bool unreadable = false;
  };

  // parent is a directory added before, or NONE for the top level. Names
  // and comments (clear bytes) are copied; a directory's size is not kept.
  // Entries past the 32-bit index range throw std::bad_alloc, as running
  // out of memory does.
  uint32_t add_dir(uint32_t parent, const DirEntry& dir);
  uint32_t add_file(uint32_t parent, const FileEntry& file);
  // The entry as a producer hands it on, its texts pointing into the table.
  DirEntry dir_entry(uint32_t i) const;
  FileEntry file_entry(uint32_t i) const;
  // Room for about entries entries and text_bytes bytes of names and
  // comments, so that a large table is not copied while it grows.
  void reserve(size_t entries, size_t text_bytes);
  // Empty again, as when made; the room stays.
  void clear();
  void link(uint32_t i, void* item);

  // Sorts every directory's children by name; after the last addition,
  // before any lookup.
  void finish();

  size_t size() const { return entries.size(); }
  const Entry& operator[](uint32_t i) const { return entries[i]; }
  const char* name(uint32_t i) const { return arena.data() + entries[i].name; }
  size_t name_len(uint32_t i) const { return entries[i].name_len; }
  std::string name_str(uint32_t i) const { return std::string(name(i), name_len(i)); }
  const char* comment(uint32_t i) const { return arena.data() + entries[i].name + entries[i].name_len; }
  size_t comment_len(uint32_t i) const { return entries[i].comment_len; }
  std::string comment_str(uint32_t i) const { return std::string(comment(i), comment_len(i)); }
  // CHECKSUM_BYTES, or null when the file has none.
  const unsigned char* checksum(uint32_t i) const;
  // The tree item linked to the entry; null when none.
  void* item(uint32_t i) const { return i < items.size() ? items[i] : nullptr; }

  // The children of dir (NONE: the top-level entries) in byte order of
  // their names, as count indices from first.
  const uint32_t* children(uint32_t dir, uint32_t& count) const;
  // The child of dir named so, or NONE; with several of that name, the
  // first, preferring one of the given kind.
  uint32_t find_child(uint32_t dir, const char* name, size_t n, bool want_dir) const;
  // The entry whose path (as path() gives it) is path, or NONE.
  uint32_t find_path(const std::string& path) const;
  // The names from the top level down to i, joined by "/".
  std::string path(uint32_t i) const;
  uint32_t depth(uint32_t i) const;
  // Whether anc is i or one of its ancestors.
  bool within(uint32_t i, uint32_t anc) const;

  // Names compared byte by byte, a shorter prefix first.
  int compare_names(uint32_t a, const EntryTable& other, uint32_t b) const;

 private:
  uint32_t next_index() const;
  // Puts name and comment into the arena, one after the other.
  void append_texts(Entry& e, const char* name, size_t name_len, const char* comment, size_t comment_len);

  std::vector<Entry> entries;
  std::vector<char> arena;
  std::vector<unsigned char> checksums;
  std::vector<void*> items;
  // Children of every directory, then the top level's, each run sorted.
  std::vector<uint32_t> order;
  uint32_t top_first = 0;
  uint32_t top_count = 0;
};

#endif
