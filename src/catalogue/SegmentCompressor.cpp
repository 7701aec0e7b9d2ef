#include "catalogue/SegmentCompressor.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "debug.h"

namespace {

const size_t OUT_CHUNK = 1 << 16;

// What zlib's gzip writer puts first at level 9: no name, no time, "maximum
// compression", Unix.
const unsigned char GZIP_HEADER[10] = {0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 2, 3};
// A final fixed-Huffman block holding nothing: ends the joined stream.
const unsigned char FINAL_BLOCK[2] = {0x03, 0x00};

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
    ssize_t done = copy_file_range(from, &offset, to, nullptr, n, 0);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) break;
    n -= static_cast<size_t>(done);
  }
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

void put_le32(unsigned char* p, uLong v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xff);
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
  work();
  if (worker.joinable()) worker.join();
  std::lock_guard<std::mutex> guard(lock);
  return !failed && !stopping;
}

void SegmentCompressor::stop() {
  {
    std::lock_guard<std::mutex> guard(lock);
    stopping = true;
    jobs.clear();
  }
  queued.notify_all();
}

void SegmentCompressor::abandon() {
  stop();
  if (worker.joinable()) worker.join();
}

void SegmentCompressor::work() {
  z_stream z;
  std::memset(&z, 0, sizeof z);
  if (deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    std::lock_guard<std::mutex> guard(lock);
    failed = true;
    return;
  }
  std::vector<char> out;
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> guard(lock);
      queued.wait(guard, [this] { return stopping || closing || !jobs.empty(); });
      if (stopping || jobs.empty()) break;
      job = std::move(jobs.front());
      jobs.pop_front();
    }
    if (!compress(z, job, out)) {
      std::lock_guard<std::mutex> guard(lock);
      failed = true;
    }
  }
  deflateEnd(&z);
}

bool SegmentCompressor::compress(z_stream& z, Job& job, std::vector<char>& out) {
  deflateReset(&z);
  out.clear();
  Segment seg;
  seg.crc = crc32(0, Z_NULL, 0);
  bool ok = true;
  auto run = [&](const char* bytes, size_t n, int flush) {
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes));
    z.avail_in = static_cast<uInt>(n);
    do {
      const size_t used = out.size();
      out.resize(used + OUT_CHUNK);
      z.next_out = reinterpret_cast<Bytef*>(out.data() + used);
      z.avail_out = static_cast<uInt>(OUT_CHUNK);
      if (deflate(&z, flush) == Z_STREAM_ERROR) ok = false;
      out.resize(out.size() - z.avail_out);
    } while (ok && (z.avail_in > 0 || z.avail_out == 0));
  };
  Emit emit = [&](const char* bytes, size_t n) {
    // zlib counts its input in 32 bits: large pieces go in slices.
    while (n && ok) {
      const size_t piece = n < (1u << 30) ? n : (1u << 30);
      seg.crc = crc32_z(seg.crc, reinterpret_cast<const Bytef*>(bytes), piece);
      seg.length += piece;
      run(bytes, piece, Z_NO_FLUSH);
      bytes += piece;
      n -= piece;
    }
  };
  job.produce(emit);
  run(nullptr, 0, Z_SYNC_FLUSH);
  if (!ok) return false;
  seg.compressed = out.size();
  {
    std::lock_guard<std::mutex> guard(lock);
    seg.offset = spill_end;
    spill_end += static_cast<off_t>(out.size());
  }
  if (!pwrite_all(spill_fd, out.data(), out.size(), seg.offset)) {
    DBG_LOG("cannot keep a compressed segment: %s", std::strerror(errno));
    return false;
  }
  std::lock_guard<std::mutex> guard(lock);
  segments[job.id] = seg;
  return true;
}

bool SegmentCompressor::write(int fd, const std::vector<size_t>& order) {
  if (!write_all(fd, GZIP_HEADER, sizeof GZIP_HEADER)) return false;
  uLong crc = crc32(0, Z_NULL, 0);
  FXulong length = 0;
  for (size_t id : order) {
    const Segment& seg = segments.at(id);
    if (!copy_range(spill_fd, seg.offset, seg.compressed, fd)) return false;
    crc = crc32_combine(crc, seg.crc, static_cast<z_off_t>(seg.length));
    length += seg.length;
  }
  unsigned char trailer[8];
  put_le32(trailer, crc);
  put_le32(trailer + 4, static_cast<uLong>(length & 0xffffffffu));
  return write_all(fd, FINAL_BLOCK, sizeof FINAL_BLOCK) && write_all(fd, trailer, sizeof trailer);
}
