/*
 * Writes a catalogue's entries in the block format of BlockReader.h and reads one block back entry
 * by entry. The encoder keeps a running count of directories and the previous entry's directory.
 * It resets the delta base at every block start, so each block decodes on its own from the count
 * written at its head. The reader mirrors this: it starts from that count and gives each directory
 * it meets the next number.
 */
#include "library/BlockReader.h"

#include <cstring>

#include "library/varint.h"

namespace {

// A bit above IndexedEntry's flags, set only in the stored byte; the reader strips it before
// handing the flags on.
const uint8_t HAS_COMMENT = 0x80;

// Four bytes, least significant first: 0x01020304 is written as 04 03 02 01; a negative time goes
// through its unsigned bit pattern.
void put_u32(std::string& out, int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  const char b[4] = {static_cast<char>(u), static_cast<char>(u >> 8), static_cast<char>(u >> 16),
                     static_cast<char>(u >> 24)};
  out.append(b, 4);
}

int32_t get_u32(const unsigned char* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

std::vector<EncodedBlock> encode_entry_blocks(const CatalogueContents& c, size_t block_bytes) {
  std::vector<EncodedBlock> blocks;
  std::string entry;
  uint32_t dirs_seen = 0;
  uint32_t previous_dir = 0;
  for (size_t i = 0; i < c.entries.size(); ++i) {
    const IndexedEntry& e = c.entries[i];
    entry.clear();
    entry.push_back(static_cast<char>(e.flags | (e.comment_len ? HAS_COMMENT : 0)));
    // Checked before the entry is added, so a block may pass block_bytes by one entry, and an
    // entry bigger than block_bytes ends up alone.
    const bool starts_block = blocks.empty() || blocks.back().bytes.size() >= block_bytes;
    // At a block start the first entry's delta is taken from dirs_seen, the number the block's
    // head records. With 7 directories seen and the entry in directory 7, the delta is 0.
    if (starts_block) previous_dir = dirs_seen;
    // Zigzag keeps small negative differences short; they arise when an entry lies in a directory
    // with a lower number than the one before, as after leaving a subtree.
    put_varint(entry, zigzag(static_cast<int64_t>(e.dir) - previous_dir));
    put_varint(entry, e.size);
    if (!e.is_dir()) {
      put_u32(entry, e.mtime);
      put_u32(entry, e.ctime);
      put_u32(entry, e.atime);
    }
    put_varint(entry, e.name_len);
    entry.append(c.name(e), e.name_len);
    if (e.comment_len) {
      put_varint(entry, e.comment_len);
      entry.append(c.comment(e), e.comment_len);
    }
    if (starts_block) {
      blocks.emplace_back();
      blocks.back().first_entry = static_cast<uint32_t>(i);
      // dirs_seen does not yet count this entry even when it is a directory; the reader's
      // pre-increment gives that directory dirs_seen + 1.
      put_varint(blocks.back().bytes, dirs_seen);
    }
    blocks.back().bytes += entry;
    previous_dir = e.dir;
    // Counted only after the entry is written, matching its own number dirs_seen + 1 on the
    // reading side.
    if (e.is_dir()) ++dirs_seen;
  }
  return blocks;
}

BlockReader::BlockReader(const char* bytes, size_t n, uint32_t first_entry)
    : p(reinterpret_cast<const unsigned char*>(bytes)), end(p + n), number(first_entry) {
  uint64_t v = 0;
  // A bad or oversized head marks the block damaged and moves p to end, so next returns false at
  // once.
  if (!get_varint(p, end, v) || v > UINT32_MAX) {
    broken = true;
    p = end;
    return;
  }
  dirs_before = dir = static_cast<uint32_t>(v);
}

bool BlockReader::next(DecodedEntry& e) {
  if (p >= end) return false;
  const unsigned char* q = p;
  const uint8_t flags = *q++;
  uint64_t delta = 0, size = 0, name_len = 0, comment_len = 0;
  const bool is_dir = flags & IndexedEntry::DIR;
  bool ok = get_varint(q, end, delta) && get_varint(q, end, size);
  int32_t times[3] = {0, 0, 0};
  if (ok && !is_dir) {
    // The three times take 12 bytes; fewer left means the entry is cut short.
    ok = end - q >= 12;
    if (ok) {
      for (int32_t& t : times) {
        t = get_u32(q);
        q += 4;
      }
    }
  }
  // Each length is checked against the bytes left before it is used to step past a name or a
  // comment.
  ok = ok && get_varint(q, end, name_len) && name_len <= static_cast<uint64_t>(end - q);
  const char* name = reinterpret_cast<const char*>(q);
  if (ok) q += name_len;
  const char* comment = "";
  if (ok && (flags & HAS_COMMENT)) {
    ok = get_varint(q, end, comment_len) && comment_len <= static_cast<uint64_t>(end - q);
    comment = reinterpret_cast<const char*>(q);
    if (ok) q += comment_len;
  }
  // For a block whose head is 7, a first entry with delta 0 lies in directory 7; the result must
  // fit in uint32_t.
  const int64_t entry_dir = static_cast<int64_t>(dir) + unzigzag(delta);
  // Any failure ends the block for good: broken is set and every later next returns false.
  if (!ok || entry_dir < 0 || entry_dir > UINT32_MAX) {
    broken = true;
    p = end;
    return false;
  }
  // p moves only once the whole entry has decoded, and the output entry is filled only then.
  p = q;
  dir = static_cast<uint32_t>(entry_dir);
  e.number = number++;
  e.dir = dir;
  // Directories are numbered as they are met: with 7 before the block, its first directory gets 8,
  // its second 9.
  e.own_dir = is_dir ? ++dirs_before : 0;
  e.flags = static_cast<uint8_t>(flags & ~HAS_COMMENT);
  e.size = size;
  e.mtime = times[0];
  e.ctime = times[1];
  e.atime = times[2];
  e.name = name;
  e.name_len = name_len;
  e.comment = comment;
  e.comment_len = comment_len;
  return true;
}
