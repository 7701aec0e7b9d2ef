#ifndef VANTIS_CATALOGUE_DIFF_H
#define VANTIS_CATALOGUE_DIFF_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "catalogue/EntryTable.h"

// What changed from one catalogue (old) to another (new), and which new
// entry continues which old one.
//
// Entries are matched by path first: equal names at every level, a
// directory with a directory and a file with a file. Of what is left, a
// removed file and an added file with equal size and modification time
// (and equal checksums where both have one) are the same file moved or
// renamed, when they are the only such pair; where several files share
// size and time, those whose names are equal and unique among them are
// paired, and the rest stay removed and added. A removed directory is taken
// to have moved to an added one when the files that moved out of it all
// moved into that one, keeping their paths below it, and nothing else
// moved into it; everything below the two is then matched by its path
// below them, and the directory's move stands for the moves of what it
// holds.
//
// Directory sizes are totals and are not compared; files compare size,
// modification time and, where both have one, checksum. With user_data,
// differences of comments and of file marks are changes too.
class CatalogueDiff {
 public:
  enum class Kind : uint8_t { added, removed, changed, moved, user_data };
  // What differs in a changed or user_data change.
  enum : uint8_t { SIZE = 1, MTIME = 2, CHECKSUM = 4, COMMENT = 8, MARK = 16 };
  // How a new entry continues an old one.
  enum class Match : uint8_t { none, path, moved, moved_along };

  struct Change {
    Kind kind;
    uint8_t what;
    // NONE for added; for removed, NONE is new_entry.
    uint32_t old_entry;
    uint32_t new_entry;
  };

  struct Counts {
    uint64_t added = 0;
    uint64_t removed = 0;
    uint64_t changed = 0;
    uint64_t moved = 0;
    uint64_t user_data = 0;
    uint64_t total() const { return added + removed + changed + moved + user_data; }
  };

  // Both tables finished; they must outlive the comparison.
  CatalogueDiff(const EntryTable& old_table, const EntryTable& new_table, bool user_data = false);

  const Counts& counts() const { return totals; }
  bool compares_user_data() const { return user_data; }
  bool equal() const { return totals.total() == 0; }

  uint32_t old_of(uint32_t new_entry) const { return old_of_new[new_entry]; }
  uint32_t new_of(uint32_t old_entry) const { return new_of_old[old_entry]; }
  Match match_of(uint32_t new_entry) const { return matches[new_entry]; }
  // The differences between a pair of entries, as the bits above.
  uint8_t differences(uint32_t old_entry, uint32_t new_entry) const;

  // Calls visit for every change in byte-wise order of the paths: path is
  // the new entry's for added, changed and user_data, the old entry's for
  // removed and moved (whose new path is new_table.path(new_entry)). A
  // removed and an added entry at the same path come in this order; a
  // changed entry comes before its user_data. Stops when visit returns
  // false.
  void walk(const std::function<bool(const Change&, const std::string& path)>& visit) const;

  const EntryTable& old_entries() const { return old_t; }
  const EntryTable& new_entries() const { return new_t; }

 private:
  void match(uint32_t o, uint32_t n, Match how);
  void match_by_path(uint32_t old_dir, uint32_t new_dir, Match how, bool only_free);
  void pair_moved_files(std::vector<std::pair<uint32_t, uint32_t>>& pairs);
  void pair_group(std::vector<uint32_t>& removed, std::vector<uint32_t>& added,
                  std::vector<std::pair<uint32_t, uint32_t>>& pairs);
  void pair_simple(const std::vector<uint32_t>& removed, const std::vector<uint32_t>& added,
                   std::vector<std::pair<uint32_t, uint32_t>>& pairs);
  bool compatible(uint32_t o, uint32_t n) const;
  void pair_moved_directories(const std::vector<std::pair<uint32_t, uint32_t>>& file_pairs);
  void count();

  const EntryTable& old_t;
  const EntryTable& new_t;
  bool user_data;
  std::vector<uint32_t> old_of_new;
  std::vector<uint32_t> new_of_old;
  std::vector<Match> matches;
  Counts totals;
};

#endif
