#ifndef VANTIS_LIBRARY_VARINT_H
#define VANTIS_LIBRARY_VARINT_H

// Unsigned numbers in seven-bit groups, least significant first, the high
// bit of a byte saying that another follows (LEB128): the index keeps its
// numbers this way, most of them in one or two bytes.

#include <cstddef>
#include <cstdint>
#include <string>

inline void put_varint(std::string& out, uint64_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<char>(v | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<char>(v));
}

// A signed number folded onto the unsigned ones: 0, -1, 1, -2, ... as 0, 1, 2, 3, ...
inline uint64_t zigzag(int64_t v) { return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63); }
inline int64_t unzigzag(uint64_t v) { return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1); }

// Reads one number at p, not past end. False (p unchanged) when the bytes
// end first or the number has more than 64 bits: the blob is damaged.
inline bool get_varint(const unsigned char*& p, const unsigned char* end, uint64_t& v) {
  uint64_t value = 0;
  const unsigned char* q = p;
  for (unsigned shift = 0; q < end && shift < 64; shift += 7) {
    const unsigned char b = *q++;
    // The tenth group holds the 64th bit alone; anything more would be
    // dropped, and a damaged number read as some other one.
    if (shift == 63 && b > 1) return false;
    value |= static_cast<uint64_t>(b & 0x7f) << shift;
    if (!(b & 0x80)) {
      v = value;
      p = q;
      return true;
    }
  }
  return false;
}

#endif
