#ifndef VANTIS_LIBRARY_TRIGRAM_POSTINGS_H
#define VANTIS_LIBRARY_TRIGRAM_POSTINGS_H

// The index that answers a search for a piece of a name without reading
// every name: for each run of three bytes of the folded names (a trigram),
// the numbers of the entries whose name holds it, in ascending order. A
// piece of three bytes or more can only be in the names that hold all its
// trigrams; those few are then matched for real. Comments have trigrams of
// their own, apart from the names'.
//
// A list is kept as the differences between successive numbers, each a
// varint (the first number as it is): about a byte and a half per entry and
// trigram.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "library/CatalogueContents.h"

// A trigram's key: its three bytes, most significant first, and COMMENT_GRAM
// for a trigram of a comment.
constexpr uint32_t COMMENT_GRAM = 1u << 24;
inline uint32_t trigram_key(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
}

struct TrigramList {
  uint32_t key = 0;
  uint32_t count = 0;
  std::string postings;
};

// Builds the lists of every trigram of the folded names and comments, by
// ascending key.
class TrigramPostings {
 public:
  std::vector<TrigramList> build(const CatalogueContents& contents);

 private:
  struct Building {
    uint32_t key;
    uint32_t count;
    uint32_t last;
    std::string postings;
  };
  void add_text(const char* text, size_t n, uint32_t entry, uint32_t flag);
  Building& list(uint32_t key);

  // From a key to its list: a table per key's upper bits (the comment flag
  // and the first byte), made when a key first needs it, of an index into
  // lists plus one per last two bytes; 0 is none yet. Names use a few dozen
  // first bytes, so some fifty tables of 256 kB answer every trigram with
  // two loads.
  std::vector<std::unique_ptr<uint32_t[]>> tables;
  std::vector<Building> lists;
  std::string folded;
};

// The numbers of one list; false when the blob does not decode.
bool decode_postings(const char* bytes, size_t n, std::vector<uint32_t>& out);

// The numbers in both sorted lists, into out.
void intersect_postings(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, std::vector<uint32_t>& out);

#endif
