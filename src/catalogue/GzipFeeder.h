#ifndef VANTIS_GZIP_FEEDER_H
#define VANTIS_GZIP_FEEDER_H

#include <zlib.h>

#include <atomic>
#include <thread>

class JobProgress;
class MarkupGuard;

// Decompresses a gzip file (or passes a plain one through, as zlib's reader
// does) on a thread of its own and hands the bytes to the parser through a
// socket pair, so decompression runs on the second core beside the parser
// and the document is never held whole: a small gzip file can expand to
// gigabytes. The parser may stop reading at any point; finish() then closes
// the reading end, which makes the feeder's next send fail (without SIGPIPE)
// and the thread end. With a guard, every decompressed byte passes it
// before the parser sees it, and the feeding stops before the first chunk
// that crosses one of its ceilings: the parser then sees the document end.
class GzipFeeder {
 public:
  GzipFeeder();
  ~GzipFeeder();
  GzipFeeder(const GzipFeeder&) = delete;
  GzipFeeder& operator=(const GzipFeeder&) = delete;

  // Takes the open file in every case and starts feeding it. False when no
  // socket pair or thread could be had; the file is closed then. progress,
  // when given, receives the count of compressed bytes consumed from the
  // file so far, from the feeding thread; guard, when given, is fed there.
  // Both must outlive finish(); read the guard's verdict after it.
  bool start(gzFile file, JobProgress* progress = nullptr, MarkupGuard* guard = nullptr);
  // The reading end for the parser; -1 before start() and after finish().
  int fd() const { return read_fd; }
  // Stops the feeding, joins the thread and closes the file. False when zlib
  // reported damaged data (a bad check sum, a truncated stream, a read
  // error) among what it decompressed before it was stopped.
  bool finish();

 private:
  void feed();

  gzFile file = nullptr;
  JobProgress* progress = nullptr;
  MarkupGuard* guard = nullptr;
  int read_fd = -1;
  int write_fd = -1;
  std::thread worker;
  std::atomic<bool> damaged{false};
};

#endif
