/*
 * Compresses segments, each written by a producer callback, on a worker thread and also on the
 * thread that calls finish(). Every segment becomes deflate data with no final block and is
 * appended to a spill file at an offset reserved under the lock; its CRC, uncompressed length,
 * offset and compressed size are recorded by id. write() then joins the chosen segments in the
 * given order into one gzip member: header, the copied deflate data, an empty final block, and a
 * trailer with the combined CRC and length. One mutex guards the job queue, the segment table, the
 * spill end and the flags. stop() and forget_queued() drop jobs still queued; jobs already being
 * compressed run to their end.
 */
#include "catalogue/SegmentCompressor.h"

#include <fcntl.h>
#include <libdeflate.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "compress/PieceDeflater.h"
#include "compress/ParallelGzipWriter.h"
#include "compress/gzip_member.h"
#include "debug.h"

namespace {

// A final fixed-Huffman block holding nothing: ends the joined stream.
const unsigned char FINAL_BLOCK[2] = {0x03, 0x00};

// A write that returns zero counts as a failure, so the loop cannot spin without progress.
bool write_all(int fd, const void* data, size_t n) {
  const char* p = static_cast<const char*>(data);
  while (n) {
    ssize_t done = ::write(fd, p, n);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    p += done;
    n -= static_cast<size_t>(done);
  }
  return true;
}

// pwrite takes an explicit offset, so two threads can write their ranges of the spill file without
// sharing a file position.
bool pwrite_all(int fd, const char* p, size_t n, off_t at) {
  while (n) {
    ssize_t done = ::pwrite(fd, p, n, at);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    p += done;
    n -= static_cast<size_t>(done);
    at += done;
  }
  return true;
}

// n bytes of from at offset to the current position of to: in the kernel
// where it can, by reading and writing where it cannot.
bool copy_range(int from, off_t offset, size_t n, int to) {
  while (n) {
    // copy_file_range moves offset forward itself. On any failure the loop stops, and the copy
    // goes on by reading and writing from wherever it stopped.
    ssize_t done = copy_file_range(from, &offset, to, nullptr, n, 0);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) break;
    n -= static_cast<size_t>(done);
  }
  // The fallback copies through a 64 KiB buffer on the stack, at most one buffer per read.
  char buffer[1 << 16];
  while (n) {
    ssize_t got = pread(from, buffer, n < sizeof buffer ? n : sizeof buffer, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0 || !write_all(to, buffer, static_cast<size_t>(got))) return false;
    offset += got;
    n -= static_cast<size_t>(got);
  }
  return true;
}

}  // namespace

SegmentCompressor::SegmentCompressor(int spill_fd) : spill_fd(spill_fd) {}

SegmentCompressor::~SegmentCompressor() { abandon(); }

bool SegmentCompressor::start() {
  try {
    worker = std::thread(&SegmentCompressor::work, this);
  } catch (const std::system_error& e) {
    DBG_LOG("no compressing thread: %s", e.what());
    return false;
  }
  return true;
}

size_t SegmentCompressor::add(Produce produce) {
  std::lock_guard<std::mutex> guard(lock);
  // The id is the segment's index, reserved at once so that an order for write() can name it
  // before its compression is done.
  const size_t id = segments.size();
  segments.emplace_back();
  jobs.push_back(Job{id, std::move(produce)});
  queued.notify_one();
  return id;
}

bool SegmentCompressor::finish() {
  {
    std::lock_guard<std::mutex> guard(lock);
    closing = true;
  }
  queued.notify_all();
  // The calling thread helps empty the queue; work() returns once closing is set and no job is
  // left.
  work();
  if (worker.joinable()) worker.join();
  std::lock_guard<std::mutex> guard(lock);
  // Success needs every segment compressed and kept, and no stop().
  return !failed && !stopping;
}

void SegmentCompressor::stop() {
  {
    std::lock_guard<std::mutex> guard(lock);
    stopping = true;
    // Jobs already taken by a thread are not in the deque and still run to their end.
    jobs.clear();
  }
  queued.notify_all();
}

void SegmentCompressor::abandon() {
  stop();
  if (worker.joinable()) worker.join();
}

void SegmentCompressor::forget_queued() {
  std::unique_lock<std::mutex> guard(lock);
  jobs.clear();
  // Returns only once no job is in compress(), so nothing still changes the segments or the spill
  // file.
  idle.wait(guard, [this] { return busy == 0; });
}

void SegmentCompressor::work() {
  PieceDeflater deflater;
  std::vector<char> in;
  std::vector<unsigned char> out;
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> guard(lock);
      queued.wait(guard, [this] { return stopping || closing || !jobs.empty(); });
      // stop() ends the loop at once; closing ends it only once the queue is empty.
      if (stopping || jobs.empty()) break;
      job = std::move(jobs.front());
      jobs.pop_front();
      // busy counts jobs inside compress(), for forget_queued() to wait on.
      ++busy;
    }
    const bool ok = compress(deflater, job, in, out);
    std::lock_guard<std::mutex> guard(lock);
    if (!ok) failed = true;
    --busy;
    idle.notify_all();
  }
}

// A segment's bytes are compressed a save's piece at a time, so that a
// large segment does not have to be held whole.
bool SegmentCompressor::compress(PieceDeflater& deflater, Job& job, std::vector<char>& in,
                                 std::vector<unsigned char>& out) {
  in.clear();
  out.clear();
  Segment seg;
  bool ok = true;
  auto deflate_input = [&] {
    if (in.empty()) return;
    // The piece's CRC is joined onto the running one over the piece's length; length sums the
    // uncompressed bytes for the trailer.
    seg.crc = crc32_joined(seg.crc, libdeflate_crc32(0, in.data(), in.size()), in.size());
    seg.length += in.size();
    // After a failed deflate, ok stays false, so the pieces that follow are no longer deflated.
    ok = ok && deflater.deflate(in.data(), in.size(), false, out);
    in.clear();
  };
  Emit emit = [&](const char* bytes, size_t n) {
    while (n) {
      // With PIECE_BYTES P, an emit of 2.5P bytes into an empty buffer deflates two full pieces
      // and keeps 0.5P for the next emit or for the last deflate_input().
      const size_t room = ParallelGzipWriter::PIECE_BYTES - in.size();
      const size_t take = n < room ? n : room;
      in.insert(in.end(), bytes, bytes + take);
      bytes += take;
      n -= take;
      if (in.size() == ParallelGzipWriter::PIECE_BYTES) deflate_input();
    }
  };
  job.produce(emit);
  deflate_input();
  if (!ok) return false;
  seg.compressed = out.size();
  {
    std::lock_guard<std::mutex> guard(lock);
    // The range is reserved under the lock so concurrent compressors get disjoint ranges; the
    // bytes are written after it is released.
    seg.offset = spill_end;
    spill_end += static_cast<off_t>(out.size());
  }
  if (!pwrite_all(spill_fd, reinterpret_cast<const char*>(out.data()), out.size(), seg.offset)) {
    DBG_LOG("cannot keep a compressed segment: %s", std::strerror(errno));
    return false;
  }
  std::lock_guard<std::mutex> guard(lock);
  // Only a segment that was written gets its record; a failed one keeps the default.
  segments[job.id] = seg;
  return true;
}

bool SegmentCompressor::write(int fd, const std::vector<size_t>& order) {
  if (!write_all(fd, GZIP_HEADER, GZIP_HEADER_BYTES)) return false;
  uint32_t crc = 0;
  FXulong length = 0;
  for (size_t id : order) {
    // at() throws std::out_of_range for an id that add() never returned.
    const Segment& seg = segments.at(id);
    if (!copy_range(spill_fd, seg.offset, seg.compressed, fd)) return false;
    // CRCs are joined in the same order as the data is copied, so the trailer matches the stream.
    crc = crc32_joined(crc, seg.crc, seg.length);
    length += seg.length;
  }
  unsigned char trailer[GZIP_TRAILER_BYTES];
  gzip_trailer(trailer, crc, length);
  // No segment has a final block, so this empty final block ends the joined stream before the
  // trailer.
  return write_all(fd, FINAL_BLOCK, sizeof FINAL_BLOCK) && write_all(fd, trailer, sizeof trailer);
}
