/*
 * Builds per-trigram posting lists over a catalogue's folded names and comments, and decodes and
 * intersects such lists at search time. build walks the entries in order, and add_text folds each
 * text and appends the entry number to the list of each of its trigrams, as a varint gap; list()
 * finds that list through a two-level table. The lists are then sorted by key. Entries are visited
 * in ascending order, so every list ascends.
 */
#include "library/TrigramPostings.h"

#include <algorithm>

#include "catalogue/name_fold.h"
#include "library/varint.h"

namespace {

const size_t TABLE_SIZE = 1u << 16;

}  // namespace

TrigramPostings::Building& TrigramPostings::list(uint32_t key) {
  std::unique_ptr<uint32_t[]>& table = tables[key >> 16];
  if (!table) table.reset(new uint32_t[TABLE_SIZE]());
  uint32_t& at = table[key & (TABLE_SIZE - 1)];
  // A slot holding 0 means no list yet, so stored indices are one above their place in lists.
  if (at == 0) {
    lists.push_back(Building{key, 0, 0, std::string()});
    at = static_cast<uint32_t>(lists.size());
  }
  return lists[at - 1];
}

void TrigramPostings::add_text(const char* text, size_t n, uint32_t entry, uint32_t flag) {
  if (n < 3) return;
  folded.clear();
  fold_append(folded, text, n);
  const unsigned char* f = reinterpret_cast<const unsigned char*>(folded.data());
  for (size_t k = 0; k + 3 <= n; ++k) {
    Building& b = list(trigram_key(f + k) | flag);
    // A trigram twice in one name is listed once.
    if (b.count && b.last == entry) continue;
    // Numbers strictly rise, so each gap is stored minus one. Entries 5, 6 and 9 are stored as 5,
    // 0 and 2.
    put_varint(b.postings, b.count ? entry - b.last - 1 : entry);
    b.last = entry;
    ++b.count;
  }
}

std::vector<TrigramList> TrigramPostings::build(const CatalogueContents& c) {
  tables.clear();
  // (COMMENT_GRAM << 1) >> 16 is 512 slots, indexed by key >> 16: slots 0 to 255 take the first
  // bytes of name trigrams, and slots 256 to 511 take those of comment trigrams.
  tables.resize((COMMENT_GRAM << 1) >> 16);
  lists.clear();
  for (size_t i = 0; i < c.entries.size(); ++i) {
    const IndexedEntry& e = c.entries[i];
    add_text(c.name(e), e.name_len, static_cast<uint32_t>(i), 0);
    if (e.comment_len) add_text(c.comment(e), e.comment_len, static_cast<uint32_t>(i), COMMENT_GRAM);
  }
  std::vector<TrigramList> out(lists.size());
  for (size_t i = 0; i < lists.size(); ++i) {
    out[i].key = lists[i].key;
    out[i].count = lists[i].count;
    out[i].postings.swap(lists[i].postings);
  }
  std::sort(out.begin(), out.end(), [](const TrigramList& a, const TrigramList& b) { return a.key < b.key; });
  // Assigning fresh vectors frees their memory, which clear would keep.
  tables = std::vector<std::unique_ptr<uint32_t[]>>();
  lists = std::vector<Building>();
  return out;
}

bool decode_postings(const char* bytes, size_t n, std::vector<uint32_t>& out) {
  out.clear();
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
  const unsigned char* end = p + n;
  uint64_t previous = 0;
  while (p < end) {
    uint64_t v = 0;
    // A gap beyond any entry number would wrap the sum below round to a
    // smaller number, and the list would no longer ascend.
    if (!get_varint(p, end, v) || v > UINT32_MAX) return false;
    // This undoes the encoding. The stored values 5, 0 and 2 give 5, then 5+0+1=6, then 6+2+1=9.
    const uint64_t number = out.empty() ? v : previous + v + 1;
    if (number > UINT32_MAX) return false;
    out.push_back(static_cast<uint32_t>(number));
    previous = number;
  }
  return true;
}

void intersect_postings(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, std::vector<uint32_t>& out) {
  out.clear();
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
}
