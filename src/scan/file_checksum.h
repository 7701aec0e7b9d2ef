#ifndef VANTIS_FILE_CHECKSUM_H
#define VANTIS_FILE_CHECKSUM_H

// The checksum of a file's content: XXH3 with 128 bits, most significant
// byte first (the form xxhsum -H2 prints).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "catalogue/records.h"

enum class ChecksumResult {
  done,
  // Not a regular file (a link, a device, a pipe, a socket): it has no
  // content to take.
  not_regular,
  // It could not be opened or read: error holds the errno.
  unreadable,
  // Its size was not the expected one: it changed since it was listed.
  changed,
};

// Reads the file at path (a link is not followed) in pieces of buffer's
// size and puts its checksum into out; expected_size, when not UINT64_MAX,
// is the size it must have. Each piece read is added to bytes_read when
// given, and reading stops early (unreadable, EINTR) once stop is set.
// Device nodes, pipes and sockets are never opened.
ChecksumResult checksum_file(const char* path, unsigned char (&out)[CHECKSUM_BYTES], int& error,
                             std::vector<char>& buffer, uint64_t expected_size = UINT64_MAX,
                             std::atomic<uint64_t>* bytes_read = nullptr, const std::atomic<bool>* stop = nullptr);

// The checksum of n bytes in memory.
void checksum_bytes(const void* bytes, size_t n, unsigned char (&out)[CHECKSUM_BYTES]);

// The 32 lower-case hexadecimal digits of a checksum.
void format_checksum(char (&out)[2 * CHECKSUM_BYTES + 1], const unsigned char* checksum);

#endif
