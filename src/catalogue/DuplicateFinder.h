#ifndef VANTIS_CATALOGUE_DUPLICATE_FINDER_H
#define VANTIS_CATALOGUE_DUPLICATE_FINDER_H

// Files that are probably copies of each other, in one or more catalogues:
// groups of files of equal size and equal content checksum when every file
// considered has a checksum, else of equal size and equal name (byte for
// byte). Files of size 0 are left out. The groups come largest waste first
// (the bytes that all but one copy of a group take); the files of a group
// in the order of the catalogues and, within one, in tree order.
//
// The walk reads the trees only, never a widget, so it runs without a
// display; nobody may change the trees until find() has returned. The
// groups point at the trees' items.

#include <fx.h>

#include <functional>
#include <vector>

#include "catalogue/file_checksum.h"

class CustomFXTreeItem;

class DuplicateFinder {
 public:
  // A file's checksum: true with sum set when the file has one.
  using ChecksumSource = std::function<bool(const vn_file& file, FileChecksum& sum)>;

  enum class Key { SIZE_AND_CHECKSUM, SIZE_AND_NAME };

  struct Member {
    CustomFXTreeItem* item;
    // The catalogue it is in: 0 for the first one added, 1 for the next...
    size_t catalogue;
  };

  struct Group {
    FXulong size;
    std::vector<Member> files;
    // size × (number of files - 1), saturating.
    FXulong waste() const;
  };

  explicit DuplicateFinder(ChecksumSource checksum = catalogue_checksum);

  // Adds every file of a catalogue: first is its first top-level item; its
  // siblings and everything below them are taken too.
  void add(CustomFXTreeItem* first);

  // Groups the files added so far, replacing earlier groups.
  void find();

  // What the groups were found by: SIZE_AND_CHECKSUM when there were files
  // and every one had a checksum.
  Key key() const { return by; }
  const std::vector<Group>& groups() const { return found; }
  // The sum of the groups' waste (saturating) and the number of files in
  // them.
  FXulong total_waste() const { return waste; }
  size_t grouped_files() const { return members; }

 private:
  struct Candidate {
    FXulong size;
    // The checksum's first bytes, or a hash of the name: most unequal keys
    // differ here.
    size_t hash;
    // The name, or the index of the file's checksum in sums.
    const char* name;
    size_t sum;
    CustomFXTreeItem* item;
    size_t catalogue;
    size_t order;
  };

  bool same_key(const Candidate& a, const Candidate& b) const;
  bool key_before(const Candidate& a, const Candidate& b) const;

  ChecksumSource checksum_of;
  std::vector<Candidate> files;
  std::vector<FileChecksum> sums;
  // Whether every file added so far has a checksum.
  bool all_have_sums = true;
  size_t catalogues = 0;
  Key by = Key::SIZE_AND_NAME;
  std::vector<Group> found;
  FXulong waste = 0;
  size_t members = 0;
};

#endif
