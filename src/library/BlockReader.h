#ifndef VANTIS_LIBRARY_BLOCK_READER_H
#define VANTIS_LIBRARY_BLOCK_READER_H

// The SQLite library keeps a catalogue's entries in blocks of a few
// kilobytes, consecutive entries in document order each, so that a whole
// pass over ten million names reads some 150,000 rows rather than ten
// million, and a result is found by reading one block.
//
// A block is the number of directories before its first entry (varint),
// then per entry:
//   flags          one byte, IndexedEntry's
//   directory      zigzag varint: its difference from the previous entry's
//                  (the first entry's from the number at the start)
//   size           varint
//   times          a file only: mtime, ctime, atime, 4 bytes each, little-endian
//   name           varint length, then the bytes
//   comment        when flags say so: varint length, then the bytes
// Directories have no number of their own in a block: the k-th directory of
// a block is the one after those counted at its start, plus k.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "library/CatalogueContents.h"

struct EncodedBlock {
  uint32_t first_entry = 0;
  std::string bytes;
};

// Cuts the entries into blocks of about block_bytes each (an entry larger
// than that has a block of its own).
std::vector<EncodedBlock> encode_entry_blocks(const CatalogueContents& contents, size_t block_bytes = 3800);

struct DecodedEntry {
  // The entry's place in document order.
  uint32_t number = 0;
  uint32_t dir = 0;
  // A directory's own number; 0 for a file.
  uint32_t own_dir = 0;
  uint8_t flags = 0;
  uint64_t size = 0;
  int32_t mtime = 0, ctime = 0, atime = 0;
  // Not zero-terminated.
  const char* name = "";
  size_t name_len = 0;
  const char* comment = "";
  size_t comment_len = 0;

  bool is_dir() const { return flags & IndexedEntry::DIR; }
  int mark() const {
    if (flags & IndexedEntry::MARK_FULL) return is_dir() ? 2 : 1;
    return flags & IndexedEntry::MARK_PARTIAL ? 1 : 0;
  }
};

// Reads the entries of one block in order. The bytes stay the caller's.
class BlockReader {
 public:
  BlockReader(const char* bytes, size_t n, uint32_t first_entry);

  // The next entry; false at the end of the block, or when the rest does
  // not decode (damaged() then tells).
  bool next(DecodedEntry& e);
  bool damaged() const { return broken; }
  // The number the next entry will have.
  uint32_t next_number() const { return number; }

 private:
  const unsigned char* p;
  const unsigned char* end;
  uint32_t number;
  uint32_t dirs_before = 0;
  uint32_t dir = 0;
  bool broken = false;
};

#endif
