#ifndef VANTIS_SOURCE_PROBE_H
#define VANTIS_SOURCE_PROBE_H

#include <string>

#include "catalogue/CatalogueSource.h"

// Finds out where a folder lies, for a catalogue to record and for an update
// to check that it scans the same file system again: the folder's absolute
// path, the host's name, the file system's size and free space (what an
// unprivileged user may still write), and its UUID and label.
//
// The file system is the mount whose device numbers the folder has, from
// the mount table; its UUID and label are the names of the links in the
// system's by-uuid and by-label folders that lead to the mount's device,
// or, where there are none (a system without such links), what the block
// device library reads from the device when it may be read. Either may stay
// unknown (a network or memory file system has neither).
//
// The places looked at can be moved elsewhere, so that a test can give a
// mount table and link folders of its own.
class SourceProbe {
 public:
  struct Places {
    std::string mount_table = "/proc/self/mountinfo";
    std::string by_uuid = "/dev/disk/by-uuid";
    std::string by_label = "/dev/disk/by-label";
    // Whether the device itself may be read for what the links do not tell.
    bool read_devices = true;
  };

  SourceProbe();
  explicit SourceProbe(const Places& places);

  // The facts of dir now, scan_time the present moment; 0, or the errno
  // of the folder that cannot be reached.
  int probe(const std::string& dir, CatalogueSource& source) const;

  // Whether a folder now on file system `now` is not the recorded one: the
  // recorded source names a UUID and `now` has another one, or none.
  static bool other_file_system(const CatalogueSource& recorded, const CatalogueSource& now);

 private:
  void identify(const std::string& path, uint64_t dev, CatalogueSource& source) const;

  Places places;
};

#endif
