#ifndef VANTIS_PARALLEL_GZIP_WRITER_H
#define VANTIS_PARALLEL_GZIP_WRITER_H

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class PieceDeflater;

// The gzip stream a catalogue is saved through. The document is cut into
// pieces that are compressed at once on worker threads (PieceDeflater,
// libdeflate) and joined into one gzip member, written to the file in
// document order as the pieces come. The writer waits while a few pieces
// are on their way, so memory stays at a few megabytes whatever the
// document. What the file holds unpacks to exactly the bytes written; the
// compressed bytes themselves are not those of zlib (docs/format.md).
//
// Threads: write(), drain() and finish() come from one thread, the
// producer, which also writes to the file; the workers only compress. The
// destructor stops and joins them, writing nothing more.
class ParallelGzipWriter {
 public:
  static const size_t PIECE_BYTES = size_t(1) << 20;

  // fd is borrowed and written from where it stands. Workers are started at
  // once; without them the producer compresses each piece itself.
  explicit ParallelGzipWriter(int fd, size_t piece_bytes = PIECE_BYTES, unsigned workers = 2);
  ~ParallelGzipWriter();
  ParallelGzipWriter(const ParallelGzipWriter&) = delete;
  ParallelGzipWriter& operator=(const ParallelGzipWriter&) = delete;

  // Takes the next n bytes of the document. Complete pieces go to the
  // workers, finished ones to the file. False once anything failed (a
  // write, a compression); nothing is written after that.
  bool write(const char* bytes, size_t n);
  // Waits until every complete piece is in the file; the bytes of the
  // piece begun stay for finish(). False once anything failed.
  bool drain();
  // Compresses the rest as the end of the stream and writes it with the
  // trailer. False once anything failed.
  bool finish();
  bool failed() const;
  // The system's error number of the first write that failed; 0 when none
  // did. On the producer's thread.
  int write_error() const { return write_errno; }

 private:
  struct Piece {
    std::vector<char> input;
    std::vector<unsigned char> output;
    uint32_t crc = 0;
    size_t length = 0;
    bool done = false;
    bool ok = false;
  };

  void work();
  void submit();
  // Writes the finished pieces at the front, in order; with wait, waits for
  // the one at the front first. Called with the lock held.
  bool write_finished(std::unique_lock<std::mutex>& guard, bool wait);
  bool write_out(const void* bytes, size_t n);

  int fd;
  size_t piece_bytes;
  // The producer's own, for the last piece (and every piece without workers).
  std::unique_ptr<PieceDeflater> own;
  std::vector<std::thread> threads;
  mutable std::mutex lock;
  std::condition_variable changed;
  // Pieces submitted and not yet written, in document order; the workers
  // take them in that order.
  std::deque<Piece*> pieces;
  size_t next_to_compress = 0;
  std::vector<char> current;
  std::vector<Piece*> spare;
  bool header_written = false;
  bool stopping = false;
  bool broken = false;
  // Set by write_out(), which only the producer's thread calls.
  int write_errno = 0;
  uint32_t crc = 0;
  uint64_t length = 0;
};

#endif
