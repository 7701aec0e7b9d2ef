/*
 * Runs the gzip reader on a worker thread that sends each decompressed chunk down one end of a
 * Unix socket pair, while the parser reads the other end. The feed loop reads a chunk, reports
 * compressed progress, lets the guard see the chunk, then sends it. Closing the write end tells
 * the parser the stream has ended. finish() closes the read end before joining, so a send blocked
 * on a full socket fails and the thread can end. The damaged flag is written by the thread and
 * read after the join.
 */
#include "catalogue/GzipFeeder.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <vector>

#include "async/JobProgress.h"
#include "catalogue/MarkupGuard.h"
#include "debug.h"

namespace {
// Large enough that the two threads rarely wait for each other.
constexpr int CHUNK = 1 << 16;
constexpr unsigned GZ_BUFFER = 1u << 17;
constexpr int SOCKET_BUFFER = 1 << 20;

// send may take only part of the bytes, so the loop goes on from where it stopped. MSG_NOSIGNAL
// turns a closed peer into an error return rather than SIGPIPE; EINTR retries.
bool send_all(int fd, const char* p, size_t n) {
  while (n) {
    ssize_t sent = send(fd, p, n, MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += sent;
    n -= static_cast<size_t>(sent);
  }
  return true;
}
}  // namespace

GzipFeeder::GzipFeeder() {}

GzipFeeder::~GzipFeeder() { finish(); }

bool GzipFeeder::start(gzFile f, JobProgress* p, MarkupGuard* g) {
  file = f;
  progress = p;
  guard = g;
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
    DBG_LOG("socketpair fails: errno %d", errno);
    // finish() closes the file here too, as start() promises on failure; both descriptors are
    // still -1.
    finish();
    return false;
  }
  read_fd = fds[0];
  write_fd = fds[1];
  // The socket buffer sizes are asked for without checking the results; larger buffers let the
  // thread run further ahead of the parser.
  setsockopt(write_fd, SOL_SOCKET, SO_SNDBUF, &SOCKET_BUFFER, sizeof SOCKET_BUFFER);
  setsockopt(read_fd, SOL_SOCKET, SO_RCVBUF, &SOCKET_BUFFER, sizeof SOCKET_BUFFER);
  gzbuffer(file, GZ_BUFFER);
  try {
    worker = std::thread(&GzipFeeder::feed, this);
  } catch (const std::system_error& e) {
    DBG_LOG("cannot start the decompressing thread: %s", e.what());
    finish();
    return false;
  }
  return true;
}

void GzipFeeder::feed() {
  std::vector<char> buffer(CHUNK);
  for (;;) {
    int n = gzread(file, buffer.data(), CHUNK);
    if (progress) {
      // gzoffset returns -1 on error, so only positive offsets are reported.
      z_off_t consumed = gzoffset(file);
      if (consumed > 0) progress->set_done(static_cast<uint64_t>(consumed));
    }
    // Zero bytes with Z_OK from gzerror is a clean end; a negative count or another code marks the
    // data as damaged.
    if (n <= 0) {
      int err = Z_OK;
      const char* message = gzerror(file, &err);
      if (n < 0 || err != Z_OK) {
        DBG_LOG("gzread fails: %s", message);
        damaged = true;
      }
      break;
    }
    // The chunk that crosses a ceiling is never sent, so the parser sees the document end just
    // before it.
    if (guard && guard->feed(buffer.data(), static_cast<size_t>(n)) != MarkupGuard::Verdict::fine) {
      DBG_LOG("the document crosses a ceiling of the reader after %lld compressed bytes",
              static_cast<long long>(gzoffset(file)));
      break;
    }
    // The parser stopped reading and closed its end.
    if (!send_all(write_fd, buffer.data(), static_cast<size_t>(n))) break;
  }
  // The parser sees the end of the stream.
  close(write_fd);
}

bool GzipFeeder::finish() {
  // Closing the read end first makes a send blocked in the thread fail, so the join below cannot
  // wait forever.
  if (read_fd >= 0) {
    close(read_fd);
    read_fd = -1;
  }
  if (worker.joinable()) {
    worker.join();
  } else if (write_fd >= 0) {
    close(write_fd);
  }
  write_fd = -1;
  if (file) {
    gzclose(file);
    file = nullptr;
  }
  return !damaged;
}
