/*
 * Runs one library search at a time on a worker thread and hands copied results to the GUI thread
 * under one mutex. Collect copies hits into batches that it moves into waiting, and take drains
 * them through an offset. met holds copies of the catalogues the hits came from, which
 * Result.catalogue indexes. stop joins the worker and resets all shared state, and start calls it
 * first.
 */
#include "library/LibrarySearcher.h"

#include "catalogue/EntryMatcher.h"
#include "library/Library.h"
#include "library/LibraryError.h"

namespace {

// Results are handed over in batches of this many, so that the lock is
// taken once per batch and not once per result.
const size_t BATCH = 256;

}  // namespace

// Copies each hit and hands batches over to the GUI.
class LibrarySearcher::Collect : public LibraryHits {
 public:
  Collect(LibrarySearcher& owner, size_t most) : owner(owner), left(most) {}
  ~Collect() override { flush(); }

  bool found(const LibraryHit& hit) override {
    // Past most results, the next hit sets cut_short and ends the search, so at least one further
    // match existed.
    if (left == 0) {
      std::lock_guard<std::mutex> lock(owner.mutex);
      owner.state.cut_short = true;
      return false;
    }
    --left;
    // A new catalogue flushes the batch first, then its copy's place in met tags the following
    // results.
    if (hit.catalogue != catalogue) {
      flush();
      catalogue = hit.catalogue;
      std::lock_guard<std::mutex> lock(owner.mutex);
      owner.met.push_back(*catalogue);
      index = owner.met.size() - 1;
    }
    Result r;
    r.catalogue = index;
    r.entry = hit.entry;
    r.is_dir = hit.is_dir;
    r.mark = hit.mark;
    r.size = hit.size;
    r.mtime = hit.mtime;
    r.name.assign(hit.name, hit.name_len);
    r.dir_path = *hit.dir_path;
    batch.push_back(std::move(r));
    if (batch.size() == BATCH) flush();
    // A stop or a newer search sets halt; returning false ends the library search here too.
    return !owner.halt.load(std::memory_order_relaxed);
  }

  void flush() {
    if (batch.empty()) return;
    bool call = false;
    {
      std::lock_guard<std::mutex> lock(owner.mutex);
      for (Result& r : batch) owner.waiting.push_back(std::move(r));
      // Only the first flush after the GUI last emptied waiting calls wake; later ones just
      // append.
      call = !owner.woken;
      owner.woken = true;
    }
    batch.clear();
    if (call && owner.wake) owner.wake();
  }

 private:
  LibrarySearcher& owner;
  size_t left;
  const LibraryCatalogue* catalogue = nullptr;
  size_t index = 0;
  std::vector<Result> batch;
};

LibrarySearcher::LibrarySearcher(std::function<void()> wake_) : wake(std::move(wake_)) {}

LibrarySearcher::~LibrarySearcher() { stop(); }

void LibrarySearcher::stop() {
  // halt stays set until the join ends the old worker; then every result and the status are reset.
  halt = true;
  if (worker.joinable()) worker.join();
  halt = false;
  std::lock_guard<std::mutex> lock(mutex);
  waiting.clear();
  taken = 0;
  met.clear();
  state = Status();
  woken = false;
}

void LibrarySearcher::start(const std::string& file, const SearchCriteria& criteria, size_t most) {
  stop();
  {
    std::lock_guard<std::mutex> lock(mutex);
    state.running = true;
  }
  worker = std::thread([this, file, criteria, most] { run(file, criteria, most); });
}

void LibrarySearcher::run(std::string file, SearchCriteria criteria, size_t most) {
  std::string error;
  {
    EntryMatcher matcher;
    matcher.prepare(criteria);
    LibraryQuery query;
    query.matcher = &matcher;
    query.stop = &halt;
    Collect collect(*this, most);
    try {
      Library(file, &halt).search(query, collect);
    } catch (const LibraryError& e) {
      error = e.what();
    }
  }
  {
    std::lock_guard<std::mutex> lock(mutex);
    state.running = false;
    state.error = error;
  }
  if (wake) wake();
}

bool LibrarySearcher::take(std::vector<Result>& out, size_t max) {
  std::lock_guard<std::mutex> lock(mutex);
  // Example: with 300 waiting, taken 0 and max 256, it moves 256 and returns true; the next call
  // moves 44 and clears waiting.
  const size_t n = std::min(max, waiting.size() - taken);
  for (size_t i = 0; i < n; ++i) out.push_back(std::move(waiting[taken + i]));
  taken += n;
  // When all are taken, woken resets so the next flush wakes the GUI again.
  if (taken == waiting.size()) {
    waiting.clear();
    taken = 0;
    woken = false;
  }
  return taken != 0;
}

bool LibrarySearcher::waiting_results() const {
  std::lock_guard<std::mutex> lock(mutex);
  return taken < waiting.size();
}

LibrarySearcher::Status LibrarySearcher::status() const {
  std::lock_guard<std::mutex> lock(mutex);
  return state;
}

std::vector<LibraryCatalogue> LibrarySearcher::catalogues() const {
  std::lock_guard<std::mutex> lock(mutex);
  return met;
}
