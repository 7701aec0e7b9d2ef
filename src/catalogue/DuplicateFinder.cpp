/*
 * Groups files that are probably duplicates. add() walks each catalogue depth first and records a
 * candidate for each non-empty file, with its checksum for as long as every file so far had one.
 * find() sorts a copy of the candidates by size, a quick hash, and then checksum or name, and cuts
 * runs of equal keys into groups ranked by waste. The first file without a checksum discards every
 * sum collected, so from then on all groups are keyed by name.
 */
#include "catalogue/DuplicateFinder.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "vantis.h"
#include "widgets/CustomFXTreeItem.h"

FXulong DuplicateFinder::Group::waste() const {
  // A group of three 100-byte files wastes 200 bytes. Because size * copies can wrap past the
  // 64-bit maximum, size is tested against max / copies first and the result saturates.
  const FXulong copies = files.empty() ? 0 : files.size() - 1;
  return copies && size > ~static_cast<FXulong>(0) / copies ? ~static_cast<FXulong>(0) : size * copies;
}

DuplicateFinder::DuplicateFinder(ChecksumSource checksum) : checksum_of(std::move(checksum)) {}

void DuplicateFinder::add(CustomFXTreeItem* first) {
  // Each call numbers its catalogue, and an empty tree (first null) still takes a number.
  const size_t catalogue = catalogues++;
  // The parent of first bounds the walk, so the siblings of first and their subtrees are covered
  // but climbing never goes beyond them; a null parent stops it too.
  CustomFXTreeItem* const outside = first ? first->getParent() : nullptr;
  CustomFXTreeItem* item = first;
  while (item) {
    void* data = item->getData();
    const vn_file* file = as_file(data);
    // Files of size 0 never become candidates. order is the file's index among all files added,
    // used as the last tie-break.
    if (file && file->size) {
      Candidate c{file->size, 0, file->name.text(), 0, item, catalogue, files.size()};
      if (all_have_sums) {
        FileChecksum sum;
        if (checksum_of && checksum_of(*file, sum)) {
          c.sum = sums.size();
          sums.push_back(sum);
        } else {
          // The first file lacking a checksum ends checksum keys for good. Assigning a fresh
          // vector frees the sums' memory, and no later file is asked for a sum; an empty
          // checksum_of counts as lacking.
          all_have_sums = false;
          sums = std::vector<FileChecksum>();
        }
      }
      files.push_back(c);
    }
    // A directory with children is descended into. Otherwise the walk climbs until an ancestor has
    // a next sibling, stopping at outside, which gives a preorder walk.
    if (as_dir(data) && item->getFirst()) {
      item = item->getFirst();
      continue;
    }
    while (item && item != outside && !item->getNext()) item = item->getParent();
    item = item && item != outside ? item->getNext() : nullptr;
  }
}

bool DuplicateFinder::same_key(const Candidate& a, const Candidate& b) const {
  // hash is compared first as a cheap filter; equal hashes still need the full checksum or name to
  // match.
  if (a.size != b.size || a.hash != b.hash) return false;
  return by == Key::SIZE_AND_CHECKSUM ? sums[a.sum] == sums[b.sum] : std::strcmp(a.name, b.name) == 0;
}

bool DuplicateFinder::key_before(const Candidate& a, const Candidate& b) const {
  if (a.size != b.size) return a.size < b.size;
  if (a.hash != b.hash) return a.hash < b.hash;
  // Ordering uses the same bytes that same_key tests for equality, so after sorting all candidates
  // with equal keys lie next to each other.
  const int order = by == Key::SIZE_AND_CHECKSUM ? std::memcmp(sums[a.sum].bytes, sums[b.sum].bytes, 16)
                                                 : std::strcmp(a.name, b.name);
  if (order) return order < 0;
  // Equal keys fall back to the order of adding, so a group's files come in catalogue order and
  // then tree order.
  return a.order < b.order;
}

void DuplicateFinder::find() {
  found.clear();
  waste = 0;
  members = 0;
  by = all_have_sums && !files.empty() ? Key::SIZE_AND_CHECKSUM : Key::SIZE_AND_NAME;
  std::vector<Candidate> sorted = files;
  for (Candidate& c : sorted) {
    if (by == Key::SIZE_AND_CHECKSUM) {
      // The hash is the checksum's first bytes copied raw; only equality and a consistent order
      // are needed from it.
      std::memcpy(&c.hash, sums[c.sum].bytes, sizeof c.hash);
    } else {
      c.hash = std::hash<std::string_view>()(std::string_view(c.name));
    }
  }
  std::sort(sorted.begin(), sorted.end(), [this](const Candidate& a, const Candidate& b) { return key_before(a, b); });

  // The groups keep the index of their first file in the order added, the
  // last word of their order.
  std::vector<size_t> first_added;
  for (size_t i = 0; i < sorted.size();) {
    size_t end = i + 1;
    while (end < sorted.size() && same_key(sorted[i], sorted[end])) ++end;
    // A run of one file has no duplicate and is dropped.
    if (end - i > 1) {
      Group g{sorted[i].size, {}};
      for (size_t k = i; k < end; ++k) g.files.push_back({sorted[k].item, sorted[k].catalogue});
      members += g.files.size();
      const FXulong w = g.waste();
      // Saturating add: w > ~waste means waste + w would pass the maximum.
      waste = w > ~waste ? ~static_cast<FXulong>(0) : waste + w;
      found.push_back(std::move(g));
      first_added.push_back(sorted[i].order);
    }
    i = end;
  }
  std::vector<size_t> rank(found.size());
  for (size_t i = 0; i < rank.size(); ++i) rank[i] = i;
  // Indices are sorted so that first_added stays aligned with found. Groups rank by waste, then by
  // file size, then by where their first file was added, so equal groups keep a fixed order.
  std::sort(rank.begin(), rank.end(), [&](size_t a, size_t b) {
    const FXulong wa = found[a].waste(), wb = found[b].waste();
    if (wa != wb) return wa > wb;
    if (found[a].size != found[b].size) return found[a].size > found[b].size;
    return first_added[a] < first_added[b];
  });
  std::vector<Group> ordered;
  ordered.reserve(found.size());
  for (size_t i : rank) ordered.push_back(std::move(found[i]));
  found = std::move(ordered);
}
