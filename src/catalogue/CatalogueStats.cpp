#include "catalogue/CatalogueStats.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "catalogue/file_extension.h"
#include "vantis.h"
#include "widgets/CustomFXTreeItem.h"

namespace {

// An extension of up to MAX_EXTENSION bytes, zero-padded: a key that
// costs no allocation per file.
struct ExtensionKey {
  uint64_t words[2];
  bool operator==(const ExtensionKey& o) const { return words[0] == o.words[0] && words[1] == o.words[1]; }
};
static_assert(sizeof(ExtensionKey::words) >= MAX_EXTENSION, "an extension fits in a key");

struct ExtensionHash {
  size_t operator()(const ExtensionKey& k) const {
    return static_cast<size_t>((k.words[0] * 0x9E3779B97F4A7C15ull) ^ (k.words[1] * 0xC2B2AE3D27D4EB4Full));
  }
};

struct Tally {
  FXulong files = 0;
  FXulong bytes = 0;
  void add(FXulong size) {
    ++files;
    bytes = size > ~bytes ? ~static_cast<FXulong>(0) : bytes + size;
  }
};

// The years a catalogue's 32-bit times can fall in.
const int FIRST_YEAR = 1901;
const int LAST_YEAR = 2038;

// A file kept among the largest: its size and its place in tree order.
struct Ranked {
  FXulong size;
  size_t order;
  CustomFXTreeItem* item;
};
// The heap's top is the one to give up first: the smallest, and of equal
// sizes the latest.
bool ranks_higher(const Ranked& a, const Ranked& b) { return a.size != b.size ? a.size > b.size : a.order < b.order; }

}  // namespace

int utc_year(FXlong seconds) {
  // Days to a civil date in the proleptic Gregorian calendar, by eras of
  // 400 years counted from 0000-03-01.
  FXlong days = seconds / 86400 - (seconds % 86400 < 0 ? 1 : 0);
  const FXlong z = days + 719468;
  const FXlong era = (z >= 0 ? z : z - 146096) / 146097;
  const FXlong doe = z - era * 146097;
  const FXlong yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const FXlong doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const FXlong mp = (5 * doy + 2) / 153;
  const FXlong month = mp < 10 ? mp + 3 : mp - 9;
  return static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

void CatalogueStats::count(CustomFXTreeItem* first) {
  *this = CatalogueStats();
  std::unordered_map<ExtensionKey, Tally, ExtensionHash> by_ext;
  Tally by_year[LAST_YEAR - FIRST_YEAR + 1];
  Tally no_time;
  std::vector<Ranked> heap;
  size_t order = 0;

  CustomFXTreeItem* const outside = first ? first->getParent() : nullptr;
  int depth = 1;
  for (const FXTreeItem* up = outside; up; up = up->getParent()) ++depth;
  CustomFXTreeItem* item = first;
  while (item) {
    void* data = item->getData();
    vn_dir* dir = as_dir(data);
    if (const vn_file* file = as_file(data)) {
      ++file_count;
      total = file->size > ~total ? ~static_cast<FXulong>(0) : total + file->size;
      char ext[MAX_EXTENSION + 1];
      const size_t n = lower_extension(file->name.text(), file->name.length(), ext);
      ExtensionKey key{{0, 0}};
      std::memcpy(key.words, ext, n);
      by_ext[key].add(file->size);
      if (file->utc_mtime == 0)
        no_time.add(file->size);
      else
        by_year[utc_year(file->utc_mtime) - FIRST_YEAR].add(file->size);
      const Ranked r{file->size, order++, item};
      if (heap.size() < LARGEST) {
        heap.push_back(r);
        std::push_heap(heap.begin(), heap.end(), ranks_higher);
      } else if (ranks_higher(r, heap.front())) {
        std::pop_heap(heap.begin(), heap.end(), ranks_higher);
        heap.back() = r;
        std::push_heap(heap.begin(), heap.end(), ranks_higher);
      }
    } else if (dir) {
      ++dirs;
      if (!item->getFirst()) ++empty_dirs;
    }
    if ((dir || as_file(data)) && depth > deepest_levels) {
      deepest_levels = depth;
      deepest_item = item;
    }
    // Into a directory; anything that is neither kind is passed over with
    // what lies below it.
    if (dir && item->getFirst()) {
      item = item->getFirst();
      ++depth;
      continue;
    }
    while (item && item != outside && !item->getNext()) {
      item = item->getParent();
      --depth;
    }
    item = item && item != outside ? item->getNext() : nullptr;
  }

  for (const auto& e : by_ext) {
    Group g;
    const char* bytes = reinterpret_cast<const char*>(e.first.words);
    g.extension.assign(bytes, strnlen(bytes, sizeof e.first.words));
    g.files = e.second.files;
    g.bytes = e.second.bytes;
    extensions.push_back(g);
  }
  std::sort(extensions.begin(), extensions.end(), [](const Group& a, const Group& b) {
    if (a.bytes != b.bytes) return a.bytes > b.bytes;
    if (a.files != b.files) return a.files > b.files;
    return a.extension < b.extension;
  });
  for (int y = FIRST_YEAR; y <= LAST_YEAR; ++y) {
    const Tally& t = by_year[y - FIRST_YEAR];
    if (t.files) years.push_back(Group{std::string(), y, t.files, t.bytes});
  }
  if (no_time.files) years.push_back(Group{std::string(), 0, no_time.files, no_time.bytes});
  std::sort(heap.begin(), heap.end(), ranks_higher);
  for (const Ranked& r : heap) top.push_back(r.item);
}
