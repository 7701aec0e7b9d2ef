#ifndef VANTIS_SYSTEM_FILE_SYSTEM_H
#define VANTIS_SYSTEM_FILE_SYSTEM_H

#include "scan/ScanFileSystem.h"

// The real file system: openat, getdents64 and statx (birth time included),
// never following a link below the starting directory and never triggering
// an automount. Stateless; safe to share between threads.
class SystemFileSystem : public ScanFileSystem {
 public:
  int open_directory(int at, const char* name, bool follow, int& fd) override;
  int stat_directory(int fd, ScanStat& st) override;
  int read_names(int fd, std::string& names) override;
  int stat_entry(int at, const char* name, ScanStat& st) override;
  void close_directory(int fd) override;
};

#endif
