/*
 * Frames the deflate data as one gzip member: a fixed header, a little-endian trailer of check sum
 * and length, and the joining of piece check sums through zlib.
 */
#include "compress/gzip_member.h"

#include <zlib.h>

const unsigned char GZIP_HEADER[GZIP_HEADER_BYTES] = {0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 2, 3};

void gzip_trailer(unsigned char (&out)[GZIP_TRAILER_BYTES], uint32_t crc, uint64_t length) {
  // Only the low 32 bits of the length fit the trailer's size field.
  const uint32_t low = static_cast<uint32_t>(length & 0xffffffffu);
  for (int i = 0; i < 4; ++i) {
    out[i] = static_cast<unsigned char>((crc >> (8 * i)) & 0xff);
    out[4 + i] = static_cast<unsigned char>((low >> (8 * i)) & 0xff);
  }
}

uint32_t crc32_joined(uint32_t a, uint32_t b, uint64_t b_length) {
  return static_cast<uint32_t>(crc32_combine(a, b, static_cast<z_off_t>(b_length)));
}
