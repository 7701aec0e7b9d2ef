#ifndef VANTIS_SEGMENT_COMPRESSOR_H
#define VANTIS_SEGMENT_COMPRESSOR_H

#include <fx.h>
#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class PieceDeflater;

// Compresses the pieces (segments) of one document independently of each
// other, as they become known and in any order, and writes them out at the
// end in document order as one gzip member: each segment is compressed by
// a PieceDeflater into deflate blocks that the next segment can follow, so
// they join into one, as a save's pieces do.
// This is what lets a catalogue be compressed while the scan that makes it
// is still walking, although the start of the document (the top
// directory's total size) is known only at the very end.
//
// Threads: add() from one producer thread; the segments are compressed on
// the one worker thread that start() runs, and on the thread that calls
// finish(), which joins the worker. abandon() or the destructor stop and
// join it; stop() may come from any thread. write() comes after finish(),
// on the thread that called it.
class SegmentCompressor {
 public:
  // Puts out bytes of a segment.
  using Emit = std::function<void(const char* bytes, size_t n)>;
  // Produces a segment's bytes through emit; runs on a compressing thread.
  using Produce = std::function<void(const Emit& emit)>;

  // Compressed segments wait in spill_fd (borrowed; an unnamed scratch file)
  // until write(), so that a large document's compressed form stays out of
  // memory.
  explicit SegmentCompressor(int spill_fd);
  ~SegmentCompressor();
  SegmentCompressor(const SegmentCompressor&) = delete;
  SegmentCompressor& operator=(const SegmentCompressor&) = delete;

  // Starts the worker thread; false when it cannot be started (finish()
  // then does all the compressing).
  bool start();
  // Queues a segment; returns its number for write()'s order.
  size_t add(Produce produce);
  // Compresses what is still queued on this thread as well, then joins the
  // worker. False when a segment could not be compressed or kept.
  bool finish();
  // Drops what is still queued and joins the worker.
  void abandon();
  // Drops the segments still queued and waits for those being compressed:
  // afterwards no segment reads what its producer handed over. The dropped
  // segments stay empty and are not to be written.
  void forget_queued();
  // From any thread: compressing ends after the segments being compressed,
  // and finish() then fails.
  void stop();
  // Writes the gzip member to fd: the header, the segments in the given
  // order, an empty final block and the trailer with the check sum and
  // length of the whole. False on a failed write.
  bool write(int fd, const std::vector<size_t>& order);

 private:
  struct Segment {
    off_t offset = 0;
    size_t compressed = 0;
    uint32_t crc = 0;
    FXulong length = 0;
  };
  struct Job {
    size_t id;
    Produce produce;
  };

  void work();
  bool compress(PieceDeflater& deflater, Job& job, std::vector<char>& in, std::vector<unsigned char>& out);

  int spill_fd;
  std::thread worker;
  std::mutex lock;
  std::condition_variable queued;
  // Signalled whenever a segment's compressing ends.
  std::condition_variable idle;
  // Segments being compressed now (the worker's, and finish()'s).
  int busy = 0;
  std::deque<Job> jobs;
  std::vector<Segment> segments;
  off_t spill_end = 0;
  bool closing = false;
  bool stopping = false;
  bool failed = false;
};

#endif
