#ifndef VANTIS_GZIP_MEMBER_H
#define VANTIS_GZIP_MEMBER_H

// The frame of the one gzip member a catalogue file is: what comes before
// and after the deflate data, and the check sum of pieces joined.

#include <cstddef>
#include <cstdint>

// What zlib's gzip writer puts first at level 9: no name, no time,
// "maximum compression", Unix.
const size_t GZIP_HEADER_BYTES = 10;
extern const unsigned char GZIP_HEADER[GZIP_HEADER_BYTES];

// The check sum and length of what the member stands for.
const size_t GZIP_TRAILER_BYTES = 8;
void gzip_trailer(unsigned char (&out)[GZIP_TRAILER_BYTES], uint32_t crc, uint64_t length);

// The check sum of a followed by b, from the check sums of both and b's length.
uint32_t crc32_joined(uint32_t a, uint32_t b, uint64_t b_length);

#endif
