/*
 * Implements ScanFileSystem with direct system calls: openat for directories, fstat for an open
 * directory, getdents64 for names, and statx with an fstatat fallback for entries. Each result is
 * converted into a ScanStat, and interrupted calls are retried.
 */
#include "scan/SystemFileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

const unsigned STATX_WANTED =
    STATX_TYPE | STATX_MODE | STATX_INO | STATX_SIZE | STATX_ATIME | STATX_MTIME | STATX_CTIME | STATX_BTIME;

void from_statx(const struct statx& x, ScanStat& st) {
  st.directory = S_ISDIR(x.stx_mode);
  st.dev = makedev(x.stx_dev_major, x.stx_dev_minor);
  st.ino = x.stx_ino;
  st.size = x.stx_size;
  st.atime = x.stx_atime.tv_sec;
  st.mtime = x.stx_mtime.tv_sec;
  // The birth time is used only when statx reports it in stx_mask; otherwise the status change
  // time is used.
  st.ctime = (x.stx_mask & STATX_BTIME) ? x.stx_btime.tv_sec : x.stx_ctime.tv_sec;
}

void from_stat(const struct stat& s, ScanStat& st) {
  st.directory = S_ISDIR(s.st_mode);
  st.dev = s.st_dev;
  st.ino = s.st_ino;
  st.size = static_cast<uint64_t>(s.st_size);
  st.atime = s.st_atim.tv_sec;
  st.mtime = s.st_mtim.tv_sec;
  st.ctime = s.st_ctim.tv_sec;
}

bool is_dot_or_dotdot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

}  // namespace

int SystemFileSystem::open_directory(int at, const char* name, bool follow, int& fd) {
  // Without follow, O_NOFOLLOW makes opening a symbolic link fail. The loop retries calls
  // interrupted by a signal.
  int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY | (follow ? 0 : O_NOFOLLOW);
  do {
    fd = openat(at, name, flags);
  } while (fd < 0 && errno == EINTR);
  return fd < 0 ? errno : 0;
}

int SystemFileSystem::stat_directory(int fd, ScanStat& st) {
  struct stat s;
  if (fstat(fd, &s) != 0) return errno;
  from_stat(s, st);
  return 0;
}

int SystemFileSystem::read_names(int fd, std::string& names) {
  // The buffer is aligned for the dirent64 records laid out in it. Each call fills up to 32 KiB,
  // and the loop ends when getdents64 returns 0 at the end of the directory.
  alignas(8) char buffer[1 << 15];
  for (;;) {
    ssize_t n = getdents64(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return 0;
    for (ssize_t at = 0; at < n;) {
      const struct dirent64* d = reinterpret_cast<const struct dirent64*>(buffer + at);
      // Copying strlen + 1 bytes keeps each name's terminating zero as the separator.
      if (!is_dot_or_dotdot(d->d_name)) names.append(d->d_name, std::strlen(d->d_name) + 1);
      // Records vary in length, so d_reclen gives the offset of the next one.
      at += d->d_reclen;
    }
  }
}

int SystemFileSystem::stat_entry(int at, const char* name, ScanStat& st) {
  struct statx x;
  if (statx(at, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_WANTED, &x) == 0) {
    from_statx(x, st);
    return 0;
  }
  // Any failure other than ENOSYS is returned directly.
  if (errno != ENOSYS) return errno;
  // A kernel without statx: no birth time.
  struct stat s;
  if (fstatat(at, name, &s, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) != 0) return errno;
  from_stat(s, st);
  return 0;
}

void SystemFileSystem::close_directory(int fd) { close(fd); }
