#ifndef VANTIS_ENTRY_SINK_H
#define VANTIS_ENTRY_SINK_H

// What a producer of catalogue entries (the file reader, the directory
// scanner, an import) hands on: directories opened and closed around their
// contents, and files, in document order.

#include <cstddef>
#include <cstdint>

#include "debug.h"

struct DirEntry {
  // Name and comment bytes, not necessarily zero-terminated; a comment of
  // length 0 means none.
  const char* name = "";
  size_t name_len = 0;
  const char* comment = "";
  size_t comment_len = 0;
  // The size as the producer knows it; a sink that totals the files below
  // the directory ignores it.
  uint64_t size = 0;
  // The directory's contents could not be listed.
  bool unreadable = false;
};

struct FileEntry {
  const char* name = "";
  size_t name_len = 0;
  const char* comment = "";
  size_t comment_len = 0;
  uint64_t size = 0;
  int32_t atime = 0;
  int32_t mtime = 0;
  int32_t ctime = 0;
  bool checked = false;
  // The content's checksum (CHECKSUM_BYTES, most significant byte first),
  // or null when none was taken.
  const unsigned char* checksum = nullptr;
};

class EntrySink {
 public:
  virtual ~EntrySink() {}
  // The entries that follow, up to the matching close_dir(), are the
  // directory's contents.
  virtual void open_dir(const DirEntry& dir) = 0;
  // Ends the directory opened last. True when it stays in the catalogue;
  // false when the sink left it out, or when no directory was open (the
  // call is then ignored).
  virtual bool close_dir() = 0;
  virtual void add_file(const FileEntry& file) = 0;
  // The entry named so in the directory opened last is there but could not
  // be read (a scan could not look at it): it is not handed on. A sink that
  // keeps what an earlier catalogue knew of it (an update) takes it from
  // there; others ignore it.
  virtual void entry_unreadable(const char* name, size_t name_len) {
    (void)name;
    (void)name_len;
  }
  // Forgets every entry received so far: the producer starts again from the
  // first. Only a file reader does this, when its fast reading of a document
  // hands over to the general reader part-way (read_catalogue_file), and the
  // sinks it feeds override this. A directory walk or an import never
  // starts again: a sink fed only by them keeps this, and being asked
  // would be a fault of its producer.
  virtual void restart() { DBG_ASSERT(!"only a file reader starts again"); }
};

#endif
