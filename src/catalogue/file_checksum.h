#ifndef VANTIS_CATALOGUE_FILE_CHECKSUM_H
#define VANTIS_CATALOGUE_FILE_CHECKSUM_H

// A file's content checksum as a catalogue may record it (XXH3-128).

#include <cstring>

struct vn_file;

struct FileChecksum {
  unsigned char bytes[16];
  bool operator==(const FileChecksum& o) const { return std::memcmp(bytes, o.bytes, sizeof bytes) == 0; }
};

// The checksum the catalogue holds for file: true with sum set when it has
// one. The catalogue format records none yet, so every file has none.
bool catalogue_checksum(const vn_file& file, FileChecksum& sum);

#endif
