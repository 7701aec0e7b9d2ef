#include "catalogue/InflatingFeeder.h"

#include <system_error>

#include "async/JobProgress.h"
#include "catalogue/WriterFormReader.h"
#include "debug.h"

namespace {
// Reads and pieces large enough that a unit is rarely cut and the threads
// rarely wait for each other; few enough to stay small.
const size_t MOST_BYTES = size_t(256) << 10;
const size_t BUFFERS = 4;
// A catalogue unpacks to about three to four times its file.
const uint64_t EXPANSION = 4;

size_t bounded(uint64_t wanted) { return wanted < MOST_BYTES ? static_cast<size_t>(wanted) : MOST_BYTES; }
}  // namespace

InflatingFeeder::InflatingFeeder(int fd, uint64_t file_size, JobProgress* progress)
    : inflater(fd, bounded(file_size + 1)),
      piece_bytes(bounded(file_size * EXPANSION + IsalInflater::MIN_INPUT_BYTES)),
      progress(progress) {}

InflatingFeeder::~InflatingFeeder() { stop(); }

bool InflatingFeeder::start() {
  try {
    worker = std::thread(&InflatingFeeder::feed, this);
  } catch (const std::system_error& e) {
    DBG_LOG("cannot start the unpacking thread: %s", e.what());
    return false;
  }
  return true;
}

void InflatingFeeder::feed() {
  for (;;) {
    char* buffer;
    {
      std::unique_lock<std::mutex> guard(lock);
      // A small file never needs more than one buffer.
      if (free_buffers.empty() && buffers.size() < BUFFERS) {
        buffers.emplace_back(new char[WriterFormReader::HEADROOM + piece_bytes + WriterFormReader::SLACK]);
        free_buffers.push_back(buffers.back().get() + WriterFormReader::HEADROOM);
      }
      changed.wait(guard, [this] { return stopping || !free_buffers.empty(); });
      if (stopping) return;
      buffer = free_buffers.back();
      free_buffers.pop_back();
    }
    size_t filled = 0;
    while (filled < piece_bytes && inflater.status() == IsalInflater::Status::reading) {
      filled += inflater.read(buffer + filled, piece_bytes - filled);
      if (progress) progress->set_done(inflater.consumed());
    }
    const IsalInflater::Status status = inflater.status();
    std::lock_guard<std::mutex> guard(lock);
    if (filled && status != IsalInflater::Status::declined)
      ready.push_back(Piece{buffer, filled});
    else
      free_buffers.push_back(buffer);
    if (status != IsalInflater::Status::reading) {
      outcome = status;
      ended = true;
    }
    changed.notify_all();
    if (ended) return;
  }
}

bool InflatingFeeder::next(Piece& piece) {
  std::unique_lock<std::mutex> guard(lock);
  if (taken) {
    free_buffers.push_back(taken);
    taken = nullptr;
    changed.notify_all();
  }
  changed.wait(guard, [this] { return !ready.empty() || ended; });
  // A declined file ends at once: what is still queued is no use.
  if (ready.empty() || outcome == IsalInflater::Status::declined) return false;
  piece = ready.front();
  ready.pop_front();
  taken = piece.bytes;
  return true;
}

bool InflatingFeeder::whole() const {
  std::lock_guard<std::mutex> guard(lock);
  return ended && outcome == IsalInflater::Status::whole;
}

void InflatingFeeder::stop() {
  {
    std::lock_guard<std::mutex> guard(lock);
    stopping = true;
  }
  changed.notify_all();
  if (worker.joinable()) worker.join();
}
