/*
 * Compresses a byte stream into one gzip member, in pieces of piece_bytes that worker threads
 * compress at once, each with its own PieceDeflater. write() fills current and submit() queues
 * each full piece in pieces; workers take them in order through next_to_compress, and
 * write_finished() writes the finished ones from the front, joining their check sums and lengths.
 * finish() drains the queue, compresses the rest as the final block on the calling thread, then
 * writes the trailer. The shared queue, spare list and broken flag are guarded by lock, and broken
 * stays set after the first failure.
 */
#include "compress/ParallelGzipWriter.h"

#include <libdeflate.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "compress/PieceDeflater.h"
#include "compress/gzip_member.h"
#include "debug.h"

namespace {

// Pieces on their way per worker: one being compressed, one waiting.
const size_t PIECES_PER_WORKER = 2;

// The check sum covers the uncompressed input so write_finished can join it with crc32_joined;
// output is cleared because pieces come back from spare with old output.
bool compress(PieceDeflater& deflater, std::vector<char>& input, bool last, std::vector<unsigned char>& output,
              uint32_t& crc) {
  output.clear();
  crc = libdeflate_crc32(0, input.data(), input.size());
  return deflater.deflate(input.data(), input.size(), last, output);
}

}  // namespace

// A zero piece size becomes 1 so write() always makes progress; if a thread cannot be started
// there are fewer workers, and with none submit() compresses with own.
ParallelGzipWriter::ParallelGzipWriter(int fd, size_t piece_bytes, unsigned workers)
    : fd(fd), piece_bytes(piece_bytes ? piece_bytes : 1), own(new PieceDeflater) {
  current.reserve(this->piece_bytes);
  for (unsigned i = 0; i < workers; ++i) {
    try {
      threads.emplace_back(&ParallelGzipWriter::work, this);
    } catch (const std::system_error& e) {
      DBG_LOG("no compressing thread: %s", e.what());
      break;
    }
  }
}

// Workers return on stopping without taking pending pieces and nothing is written here, so only
// finish() completes the stream.
ParallelGzipWriter::~ParallelGzipWriter() {
  {
    std::lock_guard<std::mutex> guard(lock);
    stopping = true;
  }
  changed.notify_all();
  for (std::thread& t : threads) t.join();
  for (Piece* p : pieces) delete p;
  for (Piece* p : spare) delete p;
}

bool ParallelGzipWriter::failed() const {
  std::lock_guard<std::mutex> guard(lock);
  return broken;
}

void ParallelGzipWriter::work() {
  PieceDeflater deflater;
  for (;;) {
    Piece* piece;
    {
      std::unique_lock<std::mutex> guard(lock);
      // next_to_compress counts from the front of pieces and is decremented on each pop: with
      // [A,B,C] and A, B taken it is 2, and after A leaves it is 1, still C.
      changed.wait(guard, [this] { return stopping || next_to_compress < pieces.size(); });
      if (stopping) return;
      piece = pieces[next_to_compress++];
    }
    const bool ok = compress(deflater, piece->input, false, piece->output, piece->crc);
    {
      std::lock_guard<std::mutex> guard(lock);
      piece->ok = ok;
      piece->done = true;
    }
    changed.notify_all();
  }
}

// The piece begun goes to the workers (or, without them, is compressed
// here), and the writer waits while too many are on their way.
void ParallelGzipWriter::submit() {
  std::unique_lock<std::mutex> guard(lock);
  Piece* piece;
  if (spare.empty()) {
    piece = new Piece;
  } else {
    piece = spare.back();
    spare.pop_back();
  }
  // The swap hands the buffer over without copying; current gets the spare's old buffer back,
  // cleared and reserved.
  piece->input.swap(current);
  current.clear();
  current.reserve(piece_bytes);
  piece->length = piece->input.size();
  piece->done = false;
  pieces.push_back(piece);
  if (threads.empty()) {
    ++next_to_compress;
    piece->ok = compress(*own, piece->input, false, piece->output, piece->crc);
    piece->done = true;
  } else {
    changed.notify_all();
  }
  // With four workers at most eight pieces wait; the first pass writes only what is already done.
  const size_t most = PIECES_PER_WORKER * (threads.empty() ? 1 : threads.size());
  write_finished(guard, false);
  while (!broken && pieces.size() > most) write_finished(guard, true);
}

bool ParallelGzipWriter::write(const char* bytes, size_t n) {
  if (failed()) return false;
  while (n) {
    const size_t room = piece_bytes - current.size();
    const size_t take = n < room ? n : room;
    current.insert(current.end(), bytes, bytes + take);
    bytes += take;
    n -= take;
    if (current.size() == piece_bytes) submit();
  }
  return !failed();
}

// Pieces leave strictly in submission order, so the output keeps the input's order even when a
// later piece finishes first; the lock is dropped while writing so workers go on.
bool ParallelGzipWriter::write_finished(std::unique_lock<std::mutex>& guard, bool wait) {
  while (!pieces.empty() && !broken) {
    Piece* front = pieces.front();
    if (!front->done) {
      if (!wait) break;
      changed.wait(guard, [front] { return front->done; });
    }
    // Only the first piece is waited for; later ones go out only if already done.
    wait = false;
    pieces.pop_front();
    --next_to_compress;
    guard.unlock();
    const bool ok = front->ok && write_out(front->output.data(), front->output.size());
    if (ok) {
      crc = crc32_joined(crc, front->crc, front->length);
      length += front->length;
    }
    guard.lock();
    spare.push_back(front);
    if (!ok) broken = true;
  }
  return !broken;
}

bool ParallelGzipWriter::drain() {
  std::unique_lock<std::mutex> guard(lock);
  while (!pieces.empty() && !broken) write_finished(guard, true);
  return !broken;
}

bool ParallelGzipWriter::finish() {
  if (!drain()) return false;
  std::vector<unsigned char> output;
  uint32_t last_crc = 0;
  // The rest, possibly empty, becomes the final block after every queued piece has been written.
  bool ok = compress(*own, current, true, output, last_crc) && write_out(output.data(), output.size());
  if (ok) {
    crc = crc32_joined(crc, last_crc, current.size());
    length += current.size();
    unsigned char trailer[GZIP_TRAILER_BYTES];
    gzip_trailer(trailer, crc, length);
    ok = write_out(trailer, sizeof trailer);
  }
  std::lock_guard<std::mutex> guard(lock);
  if (!ok) broken = true;
  return ok;
}

// The header goes out with the first bytes of the stream.
bool ParallelGzipWriter::write_out(const void* data, size_t n) {
  if (!header_written) {
    // Set before the nested call so writing the header does not try to write it again.
    header_written = true;
    if (!write_out(GZIP_HEADER, GZIP_HEADER_BYTES)) return false;
  }
  const char* p = static_cast<const char*>(data);
  while (n) {
    const ssize_t done = ::write(fd, p, n);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      DBG_LOG("cannot write the compressed catalogue: %s", done < 0 ? std::strerror(errno) : "nothing written");
      // The first error is kept; a write of nothing counts as EIO.
      if (!write_errno) write_errno = done < 0 ? errno : EIO;
      return false;
    }
    p += done;
    n -= static_cast<size_t>(done);
  }
  return true;
}
