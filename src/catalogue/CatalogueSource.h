#ifndef VANTIS_CATALOGUE_SOURCE_H
#define VANTIS_CATALOGUE_SOURCE_H

// Where a catalogue's entries were scanned from, as the scan found it: what
// an update needs to find the folder again and tell whether it is still the
// same file system, and what a user wants to know about a disc that is not
// plugged in (its free space above all). A catalogue made before these facts
// were recorded, or by another program, has none: known is false.

#include <cstdint>

#include "fox_string.h"

struct CatalogueSource {
  bool known = false;
  // The scanned folder's absolute path, as bytes.
  FXString path;
  FXString host;
  // The file system's UUID and label, empty where they could not be found.
  FXString fs_uuid;
  FXString fs_label;
  // The file system's size and free space in bytes, when space_known.
  bool space_known = false;
  uint64_t total_bytes = 0;
  uint64_t free_bytes = 0;
  // When the scan started, in seconds since 1970 UTC.
  int64_t scan_time = 0;

  bool operator==(const CatalogueSource& o) const {
    return known == o.known && path == o.path && host == o.host && fs_uuid == o.fs_uuid && fs_label == o.fs_label &&
           space_known == o.space_known && total_bytes == o.total_bytes && free_bytes == o.free_bytes &&
           scan_time == o.scan_time;
  }
  bool operator!=(const CatalogueSource& o) const { return !(*this == o); }
};

#endif
