/*
 * Pairs the entries of an old and a new entry table and reports how they differ. The constructor
 * pairs in a fixed order: same-path matching from the roots, then moved files among what is left,
 * then moved directories voted for by those file pairs, whose contents are then matched as moved
 * along; count() tallies the totals last. walk() merges two path-ordered walks of the tables. It
 * reports removed and moved entries at their old paths, and added, changed and user-data changes
 * at their new paths.
 */
#include "catalogue/CatalogueDiff.h"

#include <algorithm>
#include <cstring>
#include <tuple>
#include <unordered_map>

namespace {

const uint32_t NONE = EntryTable::NONE;

// The entries of a table one by one in byte-wise order of their paths.
// A directory's path is a prefix of its contents' paths, but these do not
// follow it at once: "a b" comes between "a" and "a/x". So each directory
// level is a sorted list of keys, one per entry and one more per directory
// with children standing for its contents ("a/"). The walk keeps its own
// stack, however deep the catalogue.
class PathWalk {
 public:
  // Starts with the top level, so top-level paths have no leading slash.
  explicit PathWalk(const EntryTable& table) : t(table) { push(NONE); }

  // The next entry; false after the last.
  bool next(uint32_t& entry) {
    while (!frames.empty()) {
      Frame& f = frames.back();
      if (f.at == f.keys.size()) {
        frames.pop_back();
        continue;
      }
      const Key k = f.keys[f.at++];
      // Cuts the path back to this frame's directory before adding the name.
      current.resize(f.prefix);
      current.append(t.name(k.entry), t.name_len(k.entry));
      if (k.contents) {
        current += '/';
        // The contents key pushes the directory's frame, whose prefix includes the trailing slash.
        push(k.entry);
        continue;
      }
      entry = k.entry;
      return true;
    }
    return false;
  }

  // The path of the entry next() gave last.
  const std::string& path() const { return current; }

 private:
  struct Key {
    uint32_t entry;
    bool contents;
  };
  struct Frame {
    std::vector<Key> keys;
    size_t at = 0;
    size_t prefix = 0;
  };

  // The name's bytes, followed by "/" for contents, compared as bytes.
  int compare(const Key& a, const Key& b) const {
    const char* an = t.name(a.entry);
    const char* bn = t.name(b.entry);
    const size_t al = t.name_len(a.entry);
    const size_t bl = t.name_len(b.entry);
    const size_t common = std::min(al, bl);
    const int c = std::memcmp(an, bn, common);
    if (c != 0) return c;
    // Same name: the entry itself sorts before its contents key.
    if (al == bl) return static_cast<int>(a.contents) - static_cast<int>(b.contents);
    // One name is a prefix of the other: the shorter one's next byte is
    // "/" for contents, or nothing.
    if (al < bl) {
      if (!a.contents) return -1;
      const unsigned char next = static_cast<unsigned char>(bn[al]);
      // Example: a directory "a" with children and an entry "a b": comparing "a/" with "a b", the
      // next byte is a space, below '/', so "a/" sorts after "a b", giving a, a b, a/ and then
      // a/x.
      return '/' < next ? -1 : '/' > next ? 1 : -1;
    }
    if (!b.contents) return 1;
    const unsigned char next = static_cast<unsigned char>(an[bl]);
    return next < '/' ? -1 : next > '/' ? 1 : 1;
  }

  void push(uint32_t dir) {
    uint32_t count = 0;
    const uint32_t* kids = t.children(dir, count);
    Frame f;
    f.prefix = current.size();
    f.keys.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
      f.keys.push_back(Key{kids[i], false});
      // Only a directory with children gets a contents key, so an empty directory yields just
      // itself.
      if (t[kids[i]].dir && t[kids[i]].child_count) f.keys.push_back(Key{kids[i], true});
    }
    // Stable, so keys that compare equal (a name repeated in a catalogue file) keep the table's
    // order.
    std::stable_sort(f.keys.begin(), f.keys.end(), [this](const Key& a, const Key& b) { return compare(a, b) < 0; });
    frames.push_back(std::move(f));
  }

  const EntryTable& t;
  std::vector<Frame> frames;
  std::string current;
};

int compare_checksums(const unsigned char* a, const unsigned char* b) { return std::memcmp(a, b, CHECKSUM_BYTES); }

}  // namespace

CatalogueDiff::CatalogueDiff(const EntryTable& old_table, const EntryTable& new_table, bool user_data)
    : old_t(old_table),
      new_t(new_table),
      user_data(user_data),
      old_of_new(new_table.size(), NONE),
      new_of_old(old_table.size(), NONE),
      matches(new_table.size(), Match::none) {
  // Starts from the two top levels (NONE) and pairs only free entries; the moved steps see just
  // what stays unpaired.
  match_by_path(NONE, NONE, Match::path, true);
  std::vector<std::pair<uint32_t, uint32_t>> file_pairs;
  pair_moved_files(file_pairs);
  pair_moved_directories(file_pairs);
  count();
}

void CatalogueDiff::match(uint32_t o, uint32_t n, Match how) {
  new_of_old[o] = n;
  old_of_new[n] = o;
  matches[n] = how;
}

// Children are merged by name level by level. Below a moved directory
// (only_free false) a pair the file moves paired already is taken as moved
// along with it.
void CatalogueDiff::match_by_path(uint32_t old_dir, uint32_t new_dir, Match how, bool only_free) {
  std::vector<std::pair<uint32_t, uint32_t>> stack{{old_dir, new_dir}};
  while (!stack.empty()) {
    const uint32_t o = stack.back().first;
    const uint32_t n = stack.back().second;
    stack.pop_back();
    uint32_t oc = 0;
    uint32_t nc = 0;
    const uint32_t* co = old_t.children(o, oc);
    const uint32_t* cn = new_t.children(n, nc);
    uint32_t i = 0;
    uint32_t j = 0;
    // A merge of the two children lists that steps past the smaller name, so it relies on both
    // lists being in compare_names order.
    while (i < oc && j < nc) {
      const int c = old_t.compare_names(co[i], new_t, cn[j]);
      if (c < 0) {
        ++i;
        continue;
      }
      if (c > 0) {
        ++j;
        continue;
      }
      // Runs of equal names (a catalogue file may repeat a name): same
      // kinds pair up in order.
      uint32_t i2 = i + 1;
      while (i2 < oc && old_t.compare_names(co[i2], new_t, cn[j]) == 0) ++i2;
      uint32_t j2 = j + 1;
      while (j2 < nc && new_t.compare_names(cn[j2], new_t, cn[j]) == 0) ++j2;
      for (uint32_t a = i; a < i2; ++a) {
        const uint32_t oe = co[a];
        for (uint32_t b = j; b < j2; ++b) {
          const uint32_t ne = cn[b];
          if (old_t[oe].dir != new_t[ne].dir) continue;
          const bool free_pair = new_of_old[oe] == NONE && old_of_new[ne] == NONE;
          const bool each_other = !only_free && new_of_old[oe] == ne;
          if (!free_pair && !each_other) continue;
          // A pair the file step made as moved is relabelled moved_along, so it is not reported as
          // a move of its own.
          if (free_pair)
            match(oe, ne, how);
          else
            matches[ne] = how;
          if (old_t[oe].dir) stack.push_back({oe, ne});
          // Each old entry takes the first fitting new one, and a taken new entry is no longer
          // free, so old file x and directory x meet new directory x and file x by kind.
          break;
        }
      }
      i = i2;
      j = j2;
    }
  }
}

bool CatalogueDiff::compatible(uint32_t o, uint32_t n) const {
  const unsigned char* a = old_t.checksum(o);
  const unsigned char* b = new_t.checksum(n);
  // A missing checksum on either side never blocks a pairing; only two differing ones do.
  return !a || !b || compare_checksums(a, b) == 0;
}

void CatalogueDiff::pair_moved_files(std::vector<std::pair<uint32_t, uint32_t>>& pairs) {
  struct Candidate {
    uint64_t size;
    int32_t mtime;
    bool added;
    uint32_t entry;
  };
  std::vector<Candidate> all;
  for (uint32_t o = 0; o < old_t.size(); ++o)
    if (!old_t[o].dir && new_of_old[o] == NONE) all.push_back(Candidate{old_t[o].size, old_t[o].mtime, false, o});
  for (uint32_t n = 0; n < new_t.size(); ++n)
    if (!new_t[n].dir && old_of_new[n] == NONE) all.push_back(Candidate{new_t[n].size, new_t[n].mtime, true, n});
  // Sorting by size, then mtime, makes each group of equal size and time contiguous, with removed
  // entries (added false) before added ones.
  std::sort(all.begin(), all.end(), [](const Candidate& a, const Candidate& b) {
    return std::tie(a.size, a.mtime, a.added, a.entry) < std::tie(b.size, b.mtime, b.added, b.entry);
  });
  std::vector<uint32_t> removed;
  std::vector<uint32_t> added;
  for (size_t at = 0; at < all.size();) {
    size_t end = at;
    removed.clear();
    added.clear();
    for (; end < all.size() && all[end].size == all[at].size && all[end].mtime == all[at].mtime; ++end)
      (all[end].added ? added : removed).push_back(all[end].entry);
    // A group with files on one side only has nothing to pair.
    if (!removed.empty() && !added.empty()) pair_group(removed, added, pairs);
    at = end;
  }
}

// Files of equal size and time; checksums, where every one of them has
// one, split them further.
void CatalogueDiff::pair_group(std::vector<uint32_t>& removed, std::vector<uint32_t>& added,
                               std::vector<std::pair<uint32_t, uint32_t>>& pairs) {
  const bool all_checked = std::all_of(removed.begin(), removed.end(), [&](uint32_t o) { return old_t.checksum(o); }) &&
                           std::all_of(added.begin(), added.end(), [&](uint32_t n) { return new_t.checksum(n); });
  // One file without a checksum means checksums cannot split the group; it goes whole to name
  // pairing, where compatible still rejects two differing checksums.
  if (!all_checked) {
    pair_simple(removed, added, pairs);
    return;
  }
  std::sort(removed.begin(), removed.end(),
            [&](uint32_t a, uint32_t b) { return compare_checksums(old_t.checksum(a), old_t.checksum(b)) < 0; });
  std::sort(added.begin(), added.end(),
            [&](uint32_t a, uint32_t b) { return compare_checksums(new_t.checksum(a), new_t.checksum(b)) < 0; });
  std::vector<uint32_t> r;
  std::vector<uint32_t> a;
  size_t i = 0;
  size_t j = 0;
  // Merges the two checksum-sorted lists; each run of one checksum found on both sides is paired
  // by name on its own.
  while (i < removed.size() && j < added.size()) {
    const int c = compare_checksums(old_t.checksum(removed[i]), new_t.checksum(added[j]));
    if (c < 0) {
      ++i;
    } else if (c > 0) {
      ++j;
    } else {
      const unsigned char* sum = old_t.checksum(removed[i]);
      r.clear();
      a.clear();
      for (; i < removed.size() && compare_checksums(old_t.checksum(removed[i]), sum) == 0; ++i)
        r.push_back(removed[i]);
      for (; j < added.size() && compare_checksums(new_t.checksum(added[j]), sum) == 0; ++j) a.push_back(added[j]);
      pair_simple(r, a, pairs);
    }
  }
}

void CatalogueDiff::pair_simple(const std::vector<uint32_t>& removed, const std::vector<uint32_t>& added,
                                std::vector<std::pair<uint32_t, uint32_t>>& pairs) {
  auto pair = [&](uint32_t o, uint32_t n) {
    if (!compatible(o, n)) return;
    match(o, n, Match::moved);
    pairs.push_back({o, n});
  };
  // One file on each side pairs regardless of names, so a file renamed as well as moved still
  // pairs.
  if (removed.size() == 1 && added.size() == 1) {
    pair(removed[0], added[0]);
    return;
  }
  // Ambiguous: only a name that is unique on both sides pairs.
  std::vector<uint32_t> r(removed);
  std::vector<uint32_t> a(added);
  std::sort(r.begin(), r.end(), [&](uint32_t x, uint32_t y) { return old_t.compare_names(x, old_t, y) < 0; });
  std::sort(a.begin(), a.end(), [&](uint32_t x, uint32_t y) { return new_t.compare_names(x, new_t, y) < 0; });
  size_t i = 0;
  size_t j = 0;
  while (i < r.size() && j < a.size()) {
    const int c = old_t.compare_names(r[i], new_t, a[j]);
    if (c < 0) {
      ++i;
    } else if (c > 0) {
      ++j;
    } else {
      size_t i2 = i + 1;
      while (i2 < r.size() && old_t.compare_names(r[i2], old_t, r[i]) == 0) ++i2;
      size_t j2 = j + 1;
      while (j2 < a.size() && new_t.compare_names(a[j2], new_t, a[j]) == 0) ++j2;
      // Example: removed names a, b, b and added a, b, c pair only a with a; the two removed b
      // files leave b unpaired.
      if (i2 == i + 1 && j2 == j + 1) pair(r[i], a[j]);
      i = i2;
      j = j2;
    }
  }
}

// Each file pair that kept its name votes for the pairs of removed and
// added directories above it whose paths below them are equal.
void CatalogueDiff::pair_moved_directories(const std::vector<std::pair<uint32_t, uint32_t>>& file_pairs) {
  struct Vote {
    uint32_t other;
    bool conflict;
  };
  std::unordered_map<uint32_t, Vote> target_of;
  std::unordered_map<uint32_t, Vote> source_of;
  auto vote = [](std::unordered_map<uint32_t, Vote>& votes, uint32_t from, uint32_t to) {
    auto it = votes.emplace(from, Vote{to, false}).first;
    // The first vote stands; a later vote for a different directory marks a conflict, so a
    // directory whose files went to two places is not paired.
    if (it->second.other != to) it->second.conflict = true;
  };
  for (const auto& p : file_pairs) {
    if (old_t.compare_names(p.first, new_t, p.second) != 0) continue;
    uint32_t po = old_t[p.first].parent;
    uint32_t pn = new_t[p.second].parent;
    // Climbs while both parents are unpaired directories; a pair of differently named parents
    // still gets a vote but ends the climb, since the paths above no longer agree.
    while (po != NONE && pn != NONE && new_of_old[po] == NONE && old_of_new[pn] == NONE) {
      vote(target_of, po, pn);
      vote(source_of, pn, po);
      if (old_t.compare_names(po, new_t, pn) != 0) break;
      po = old_t[po].parent;
      pn = new_t[pn].parent;
    }
  }
  std::vector<std::pair<uint32_t, uint32_t>> accepted;
  for (const auto& v : target_of) {
    if (v.second.conflict) continue;
    // Accepted only when both directions point at each other without conflict; each vote in
    // target_of has its mirror in source_of, so at() finds it.
    const Vote& back = source_of.at(v.second.other);
    if (!back.conflict && back.other == v.first) accepted.push_back({v.first, v.second.other});
  }
  // The outermost first: what lies below a moved directory moves along.
  std::sort(accepted.begin(), accepted.end(), [&](const auto& a, const auto& b) {
    const uint32_t da = old_t.depth(a.first);
    const uint32_t db = old_t.depth(b.first);
    // Equal depth falls back to the index so the order is fixed.
    return da != db ? da < db : a.first < b.first;
  });
  for (const auto& p : accepted) {
    // An inner directory already paired as moved_along under an outer one is skipped.
    if (new_of_old[p.first] != NONE || old_of_new[p.second] != NONE) continue;
    // Example: old p/q/f and new r/q/f with p and r unpaired: f's pair votes q for q, climbs since
    // the names agree, then votes p for r and stops. p and r pair as moved first; the path match
    // below them pairs q as moved_along and relabels f, so q's own vote is skipped.
    match(p.first, p.second, Match::moved);
    match_by_path(p.first, p.second, Match::moved_along, false);
  }
}

uint8_t CatalogueDiff::differences(uint32_t o, uint32_t n) const {
  const EntryTable::Entry& a = old_t[o];
  const EntryTable::Entry& b = new_t[n];
  uint8_t d = 0;
  // Size, time, checksum and mark are compared for files only; a checksum missing on either side
  // shows no difference.
  if (!a.dir && !b.dir) {
    if (a.size != b.size) d |= SIZE;
    if (a.mtime != b.mtime) d |= MTIME;
    const unsigned char* sa = old_t.checksum(o);
    const unsigned char* sb = new_t.checksum(n);
    if (sa && sb && compare_checksums(sa, sb) != 0) d |= CHECKSUM;
    if (a.checked != b.checked) d |= MARK;
  }
  // Equal lengths are checked first, so memcmp reads only comment_len bytes of each.
  if (a.comment_len != b.comment_len || std::memcmp(old_t.comment(o), new_t.comment(n), a.comment_len) != 0)
    d |= COMMENT;
  return d;
}

namespace {
const uint8_t CONTENT = CatalogueDiff::SIZE | CatalogueDiff::MTIME | CatalogueDiff::CHECKSUM;
const uint8_t USER = CatalogueDiff::COMMENT | CatalogueDiff::MARK;
}  // namespace

void CatalogueDiff::count() {
  for (uint32_t n = 0; n < new_t.size(); ++n) {
    const uint32_t o = old_of_new[n];
    if (o == NONE) {
      ++totals.added;
      continue;
    }
    const uint8_t d = differences(o, n);
    // A move counts as moved alone, even with changed content; moved_along entries count as
    // changed when their content differs.
    if (matches[n] == Match::moved)
      ++totals.moved;
    else if (d & CONTENT)
      ++totals.changed;
    if (user_data && (d & USER)) ++totals.user_data;
  }
  for (uint32_t o = 0; o < old_t.size(); ++o)
    if (new_of_old[o] == NONE) ++totals.removed;
}

void CatalogueDiff::walk(const std::function<bool(const Change&, const std::string& path)>& visit) const {
  PathWalk old_walk(old_t);
  PathWalk new_walk(new_t);
  auto next_old = [&](Change& c) {
    uint32_t o;
    while (old_walk.next(o)) {
      const uint32_t n = new_of_old[o];
      if (n == NONE) {
        c = Change{Kind::removed, 0, o, NONE};
        return true;
      }
      // Only entries paired as moved show on the old side; those moved along report just their
      // changes on the new side.
      if (matches[n] == Match::moved) {
        c = Change{Kind::moved, 0, o, n};
        return true;
      }
    }
    return false;
  };
  // A new entry may give two changes, for one path.
  Change queued[2];
  size_t queued_at = 0;
  size_t queued_count = 0;
  auto next_new = [&](Change& c) {
    // Refills only when the queue is empty, so both changes of one new entry are given while
    // new_walk.path() still holds its path.
    while (queued_at == queued_count) {
      uint32_t n;
      if (!new_walk.next(n)) return false;
      queued_at = queued_count = 0;
      const uint32_t o = old_of_new[n];
      if (o == NONE) {
        queued[queued_count++] = Change{Kind::added, 0, NONE, n};
        continue;
      }
      const uint8_t d = differences(o, n);
      if (matches[n] != Match::moved && (d & CONTENT))
        queued[queued_count++] = Change{Kind::changed, static_cast<uint8_t>(d & CONTENT), o, n};
      if (user_data && (d & USER))
        queued[queued_count++] = Change{Kind::user_data, static_cast<uint8_t>(d & USER), o, n};
    }
    c = queued[queued_at++];
    return true;
  };
  Change oc{};
  Change nc{};
  bool have_old = next_old(oc);
  bool have_new = next_new(nc);
  while (have_old || have_new) {
    // std::string compares bytes as unsigned values, the order PathWalk yields; at equal paths the
    // old side goes first.
    if (have_old && (!have_new || old_walk.path() <= new_walk.path())) {
      if (!visit(oc, old_walk.path())) return;
      have_old = next_old(oc);
    } else {
      if (!visit(nc, new_walk.path())) return;
      have_new = next_new(nc);
    }
  }
}
