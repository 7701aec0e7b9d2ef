#include "exchange/ImportSource.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace {
const size_t IN_BLOCK = size_t(1) << 18;
const size_t OUT_BLOCK = size_t(1) << 20;
// How long a read waits for a silent pipe before stop is asked again.
const int POLL_MS = 100;
}  // namespace

ImportSource::ImportSource(int fd, std::function<bool()> stop) : fd(fd), stop(std::move(stop)), in(IN_BLOCK) {}

ImportSource::~ImportSource() {
  if (inflating) inflateEnd(&z);
}

bool ImportSource::read_more() {
  if (at_eof || failure != Error::none) return false;
  if (in_start == in_end) in_start = in_end = 0;
  for (;;) {
    if (stop && stop()) {
      failure = Error::stopped;
      return false;
    }
    // A regular file is always ready; a pipe is waited for a little at a
    // time, so that stop is heard while the other end is silent.
    struct pollfd p = {fd, POLLIN, 0};
    const int ready = poll(&p, 1, POLL_MS);
    if (ready < 0 && errno != EINTR) {
      errno_value = errno;
      failure = Error::read;
      return false;
    }
    if (ready <= 0) continue;
    const ssize_t got = ::read(fd, in.data() + in_end, in.size() - in_end);
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      errno_value = errno;
      failure = Error::read;
      return false;
    }
    if (got == 0) {
      at_eof = true;
      return false;
    }
    in_end += static_cast<size_t>(got);
    taken += static_cast<uint64_t>(got);
    return true;
  }
}

bool ImportSource::next(const char*& bytes, size_t& n) {
  if (failure != Error::none) return false;
  if (!started) {
    started = true;
    // Two bytes tell gzip from anything else; a one-byte stream is plain.
    while (in_end - in_start < 2 && read_more()) {
    }
    if (failure != Error::none) return false;
    gzip = in_end - in_start >= 2 && in[in_start] == 0x1f && in[in_start + 1] == 0x8b;
    if (gzip) {
      // 16 + 15: gzip wrapping only, the largest window.
      if (inflateInit2(&z, 16 + 15) != Z_OK) {
        failure = Error::gzip;
        return false;
      }
      inflating = true;
      out.resize(OUT_BLOCK);
    }
  }
  if (gzip) return inflate_block(bytes, n);
  if (in_start == in_end && !read_more()) return false;
  bytes = reinterpret_cast<const char*>(in.data() + in_start);
  n = in_end - in_start;
  in_start = in_end;
  return true;
}

bool ImportSource::inflate_block(const char*& bytes, size_t& n) {
  for (;;) {
    if (in_start == in_end) {
      if (!read_more()) {
        if (failure != Error::none) return false;
        // The input ended inside a member: the stream is cut short.
        if (!member_ended) failure = Error::gzip;
        return false;
      }
    }
    if (member_ended) {
      // Another member follows the one that ended.
      if (inflateReset(&z) != Z_OK) {
        failure = Error::gzip;
        return false;
      }
      member_ended = false;
    }
    z.next_in = in.data() + in_start;
    z.avail_in = static_cast<uInt>(in_end - in_start);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&z, Z_NO_FLUSH);
    const size_t used = (in_end - in_start) - z.avail_in;
    in_start += used;
    const size_t produced = out.size() - z.avail_out;
    if (rc == Z_STREAM_END) {
      member_ended = true;
    } else if (rc != Z_OK) {
      // The offset of the damage: what was read, less what still waits.
      taken -= in_end - in_start;
      failure = Error::gzip;
      return false;
    }
    if (produced) {
      bytes = reinterpret_cast<const char*>(out.data());
      n = produced;
      return true;
    }
  }
}
