#ifndef VANTIS_SCAN_FILE_SYSTEM_H
#define VANTIS_SCAN_FILE_SYSTEM_H

// The calls through which the directory scanner sees a file system, so that
// a test can put one between them that makes entries unreadable or vanish
// (permissions stop nothing for a test running as root).

#include <cstdint>
#include <string>

// What the scanner knows of an entry, without following a symbolic link.
struct ScanStat {
  bool directory = false;
  uint64_t dev = 0;
  uint64_t ino = 0;
  // The apparent size, st_size.
  uint64_t size = 0;
  int64_t atime = 0;
  int64_t mtime = 0;
  // The birth time where the file system keeps one, otherwise the time of
  // the last status change.
  int64_t ctime = 0;
};

// Every call returns 0 or an errno value. Directories are open descriptors.
class ScanFileSystem {
 public:
  virtual ~ScanFileSystem();

  // Opens the directory name, relative to the open directory at (AT_FDCWD:
  // to the working directory). A symbolic link is followed only with follow.
  virtual int open_directory(int at, const char* name, bool follow, int& fd) = 0;
  // The open directory itself.
  virtual int stat_directory(int fd, ScanStat& st) = 0;
  // Appends the name of every entry but "." and "..", each followed by a
  // zero byte, to names. On an error, what was read before it stays.
  virtual int read_names(int fd, std::string& names) = 0;
  // The entry name of the open directory at; a link is not followed.
  virtual int stat_entry(int at, const char* name, ScanStat& st) = 0;
  virtual void close_directory(int fd) = 0;
};

#endif
