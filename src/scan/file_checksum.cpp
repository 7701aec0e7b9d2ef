/*
 * Computes 128-bit XXH3 checksums of files and of memory, and formats them as hex. checksum_file
 * checks the path with lstat, opens it without following links, and checks the open descriptor
 * again. It then streams the file through an XXH3 state in buffer-sized pieces, checking the stop
 * flag before each piece and comparing the total with the expected size at the end. OpenFile
 * releases the descriptor and the hash state on every return path.
 */
#include "scan/file_checksum.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xxhash.h>

#include <cerrno>

namespace {

// The canonical form puts the digest in big-endian byte order, so the stored bytes do not depend
// on the host.
void store(const XXH128_hash_t& hash, unsigned char (&out)[CHECKSUM_BYTES]) {
  XXH128_canonical_t canonical;
  XXH128_canonicalFromHash(&canonical, hash);
  for (size_t i = 0; i < CHECKSUM_BYTES; ++i) out[i] = canonical.digest[i];
}

// Closes a descriptor and frees the hash state when they go.
struct OpenFile {
  int fd = -1;
  XXH3_state_t* state = nullptr;
  ~OpenFile() {
    if (fd >= 0) close(fd);
    if (state) XXH3_freeState(state);
  }
};

int open_for_reading(const char* path) {
  // Reading does not change the access time where the owner may ask so;
  // a file of another owner is read the ordinary way.
  const int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  // O_NONBLOCK keeps the open from waiting on a pipe put in the file's place after lstat; fstat
  // then reports that pipe as changed.
  int fd;
  do {
    fd = open(path, flags | O_NOATIME);
  } while (fd < 0 && errno == EINTR);
  // Only EPERM, which O_NOATIME gives for a file the caller does not own, leads to a second open
  // without that flag.
  if (fd < 0 && errno == EPERM) {
    do {
      fd = open(path, flags);
    } while (fd < 0 && errno == EINTR);
  }
  return fd;
}

}  // namespace

ChecksumResult checksum_file(const char* path, unsigned char (&out)[CHECKSUM_BYTES], int& error,
                             std::vector<char>& buffer, uint64_t expected_size, std::atomic<uint64_t>* bytes_read,
                             const std::atomic<bool>* stop) {
  error = 0;
  if (stop && stop->load(std::memory_order_relaxed)) {
    error = EINTR;
    return ChecksumResult::unreadable;
  }
  // Only a regular file is opened: opening a device may do something.
  struct stat st;
  if (lstat(path, &st) != 0) {
    error = errno;
    return ChecksumResult::unreadable;
  }
  // This check comes before opening, so a link, device, pipe or socket is reported not_regular
  // without being opened.
  if (!S_ISREG(st.st_mode)) return ChecksumResult::not_regular;
  OpenFile file;
  file.fd = open_for_reading(path);
  if (file.fd < 0) {
    error = errno;
    // Replaced by a link since it was looked at.
    return error == ELOOP ? ChecksumResult::changed : ChecksumResult::unreadable;
  }
  if (fstat(file.fd, &st) != 0) {
    error = errno;
    return ChecksumResult::unreadable;
  }
  // The open descriptor is checked again, because the path may have been replaced between lstat
  // and open; a non-regular file now counts as changed.
  if (!S_ISREG(st.st_mode)) return ChecksumResult::changed;
  posix_fadvise(file.fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  file.state = XXH3_createState();
  // A failed allocation or reset is reported as unreadable with ENOMEM.
  if (!file.state || XXH3_128bits_reset(file.state) == XXH_ERROR) {
    error = ENOMEM;
    return ChecksumResult::unreadable;
  }
  // A caller's empty buffer is sized to 1 MiB once and reused for later files.
  if (buffer.empty()) buffer.resize(1 << 20);
  uint64_t total = 0;
  for (;;) {
    // stop is checked before each piece, so a cancelled read ends after at most one more buffer.
    if (stop && stop->load(std::memory_order_relaxed)) {
      error = EINTR;
      return ChecksumResult::unreadable;
    }
    const ssize_t n = read(file.fd, buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return ChecksumResult::unreadable;
    }
    if (n == 0) break;
    XXH3_128bits_update(file.state, buffer.data(), static_cast<size_t>(n));
    total += static_cast<uint64_t>(n);
    // Progress is counted per piece, so it includes files that later turn out changed or fail.
    if (bytes_read) bytes_read->fetch_add(static_cast<uint64_t>(n), std::memory_order_relaxed);
  }
  // UINT64_MAX means no expected size. Otherwise any difference, such as 1000 listed and 1200
  // read, gives changed and leaves out untouched.
  if (expected_size != UINT64_MAX && total != expected_size) return ChecksumResult::changed;
  store(XXH3_128bits_digest(file.state), out);
  return ChecksumResult::done;
}

void checksum_bytes(const void* bytes, size_t n, unsigned char (&out)[CHECKSUM_BYTES]) {
  store(XXH3_128bits(bytes, n), out);
}

void format_checksum(char (&out)[2 * CHECKSUM_BYTES + 1], const unsigned char* checksum) {
  static const char DIGITS[] = "0123456789abcdef";
  for (size_t i = 0; i < CHECKSUM_BYTES; ++i) {
    // High nibble first: byte 0xa3 gives "a3".
    out[2 * i] = DIGITS[checksum[i] >> 4];
    out[2 * i + 1] = DIGITS[checksum[i] & 15];
  }
  out[2 * CHECKSUM_BYTES] = 0;
}
