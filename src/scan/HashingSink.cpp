/*
 * Sits between a producer and the next EntrySink, keeping every entry in arrival order in waiting
 * and handing the front ones on once they are ready. Directory opens and closes, unreadable
 * entries and files that arrive with a checksum are ready at once. Any other file gets a path
 * built from dir_path and is queued by pointer in to_read; reader threads compute its checksum and
 * mark it ready under lock. The producer's own calls drain the ready run at the front through
 * hand_on, and wait when more than max_waiting entries are held. finish() drains everything;
 * abandon() drops what is left.
 */
#include "scan/HashingSink.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <utility>

#include "scan/file_checksum.h"

// max_waiting is raised to at least 1, so a push never has to wait for the file it has just queued
// before it returns.
HashingSink::HashingSink(const std::string& root, EntrySink& next, unsigned readers, size_t max_waiting)
    : root(root), next(next), max_waiting(std::max<size_t>(max_waiting, 1)) {
  const unsigned cores = std::thread::hardware_concurrency();
  // Zero readers means the reported core count clamped to 1 through 8: 4 cores give 4, 16 give 8,
  // and an unknown count (0) gives 1.
  reader_count = readers ? readers : std::min(std::max(cores, 1u), 8u);
}

HashingSink::~HashingSink() {
  abandon();
  stop_readers();
}

void HashingSink::open_dir(const DirEntry& dir) {
  // The length before this directory is saved so close_dir can cut dir_path back to it. The first
  // open starts from root with trailing slashes dropped ("/data//" becomes "/data", "/" stays "/")
  // and ignores the entry's name.
  dir_lengths.push_back(dir_path.size());
  if (dir_lengths.size() == 1) {
    dir_path = root;
    while (dir_path.size() > 1 && dir_path.back() == '/') dir_path.pop_back();
  } else {
    if (dir_path.back() != '/') dir_path += '/';
    dir_path.append(dir.name, dir.name_len);
  }
  Waiting w;
  w.kind = Waiting::OPEN;
  w.name.assign(dir.name, dir.name_len);
  w.comment.assign(dir.comment, dir.comment_len);
  w.dir = dir;
  push(std::move(w));
}

bool HashingSink::close_dir() {
  if (dir_lengths.empty()) return false;
  dir_path.resize(dir_lengths.back());
  dir_lengths.pop_back();
  Waiting w;
  w.kind = Waiting::CLOSE;
  push(std::move(w));
  return true;
}

void HashingSink::add_file(const FileEntry& file) {
  Waiting w;
  w.kind = Waiting::FILE;
  w.name.assign(file.name, file.name_len);
  w.comment.assign(file.comment, file.comment_len);
  w.file = file;
  // A file that arrives with a checksum keeps it and is ready at once. Any other file gets its
  // full path and is left not ready for a reader: dir_path "/data" and name "a" give "/data/a",
  // and dir_path "/" gives "/a".
  if (file.checksum) {
    std::memcpy(w.sum, file.checksum, CHECKSUM_BYTES);
    w.has_sum = true;
  } else {
    w.path = dir_path;
    if (w.path.empty() || w.path.back() != '/') w.path += '/';
    w.path += w.name;
    w.ready = false;
  }
  push(std::move(w));
}

void HashingSink::entry_unreadable(const char* name, size_t name_len) {
  Waiting w;
  w.kind = Waiting::UNREADABLE;
  w.name.assign(name, name_len);
  push(std::move(w));
}

void HashingSink::push(Waiting w) {
  // Once cancelled, new entries are dropped without being queued.
  if (cancelled.load()) return;
  waiting.push_back(std::move(w));
  // This reference stays valid while other entries are pushed at the back or popped at the front,
  // because a deque keeps references on push_back and pop_front; readers rely on that through the
  // pointers in to_read.
  Waiting& added = waiting.back();
  if (!added.ready) {
    // Readers start with the first file that needs reading.
    if (readers.empty()) start_readers();
    if (readers.empty()) {
      // No thread could be started: the producer reads the file itself.
      read_one(added);
      hand_on(max_waiting);
      return;
    }
    {
      std::lock_guard<std::mutex> guard(lock);
      to_read.push_back(&added);
    }
    work_queued.notify_one();
  }
  hand_on(max_waiting);
}

void HashingSink::hand_on(size_t keep) {
  for (;;) {
    size_t ready = 0;
    {
      std::unique_lock<std::mutex> guard(lock);
      // The producer blocks only when more than keep entries wait and the front one is still being
      // read. It then counts the ready run at the front: ready, ready, not ready gives 2.
      if (waiting.size() > keep && !waiting.front().ready)
        work_done.wait(guard, [this] { return waiting.front().ready; });
      for (const Waiting& w : waiting) {
        if (!w.ready) break;
        ++ready;
      }
    }
    // What is ready is no reader's any more: it goes on without the lock.
    for (size_t i = 0; i < ready; ++i) {
      pass(waiting.front());
      waiting.pop_front();
    }
    // The loop runs until at most keep entries remain, so finish's keep of 0 returns only once the
    // queue is empty.
    if (waiting.size() <= keep) return;
  }
}

void HashingSink::pass(Waiting& w) {
  switch (w.kind) {
    case Waiting::OPEN:
      // The entry's pointers are set to w's own copies of name and comment, which live until w is
      // popped after this call.
      w.dir.name = w.name.data();
      w.dir.comment = w.comment.data();
      next.open_dir(w.dir);
      break;
    case Waiting::CLOSE:
      // A close that next refuses is only counted, and can be read back through dropped_dirs().
      if (!next.close_dir()) ++dropped;
      break;
    case Waiting::FILE:
      w.file.name = w.name.data();
      w.file.comment = w.comment.data();
      w.file.checksum = w.has_sum ? w.sum : nullptr;
      if (w.error || w.changed) {
        ScanProblem p;
        p.path = w.path;
        // CHANGED wins even when an error was also recorded. The file is still handed on, without
        // a checksum, because settle sets has_sum only on done.
        p.error = w.changed ? ScanProblem::CHANGED : w.error;
        trouble.push_back(std::move(p));
      }
      next.add_file(w.file);
      break;
    case Waiting::UNREADABLE:
      next.entry_unreadable(w.name.data(), w.name.size());
      break;
  }
}

void HashingSink::finish() { hand_on(0); }

void HashingSink::abandon() {
  // Setting cancelled first stops further pushes and ends running checksums early. Queued reads
  // are then dropped, and waiting for reading to reach zero ensures no reader still writes into an
  // entry when waiting is cleared.
  cancelled = true;
  {
    std::unique_lock<std::mutex> guard(lock);
    to_read.clear();
    work_done.wait(guard, [this] { return reading == 0; });
  }
  waiting.clear();
}

void HashingSink::start_readers() {
  try {
    // If a thread fails to start, the ones already created do all the reading. With none started,
    // push reads each file on the producer's thread.
    for (unsigned i = 0; i < reader_count; ++i) readers.emplace_back(&HashingSink::read_files, this);
  } catch (const std::system_error&) {
    // Those that started do the reading.
  }
}

void HashingSink::stop_readers() {
  {
    std::lock_guard<std::mutex> guard(lock);
    stopping = true;
  }
  work_queued.notify_all();
  for (std::thread& t : readers) t.join();
  readers.clear();
}

void HashingSink::read_files() {
  // Each reader keeps one buffer for all its files.
  std::vector<char> buffer;
  for (;;) {
    Waiting* w = nullptr;
    {
      std::unique_lock<std::mutex> guard(lock);
      work_queued.wait(guard, [this] { return stopping || !to_read.empty(); });
      // stopping is tested before the queue, so files still queued are left unread once it is set.
      if (stopping) return;
      w = to_read.front();
      to_read.pop_front();
      ++reading;
    }
    Outcome outcome = read(*w, buffer);
    {
      std::lock_guard<std::mutex> guard(lock);
      // settle runs under lock because hand_on reads ready under the same lock. work_done wakes
      // both the producer in hand_on and abandon, which waits for reading to reach zero.
      settle(*w, outcome);
      --reading;
    }
    work_done.notify_all();
  }
}

HashingSink::Outcome HashingSink::read(const Waiting& w, std::vector<char>& buffer) {
  Outcome o;
  // The listed size is passed as the expected one, so a file that grew or shrank comes back as
  // changed. bytes counts progress, and cancelled cuts the read short.
  o.result = checksum_file(w.path.c_str(), o.sum, o.error, buffer, w.file.size, &bytes, &cancelled);
  files.fetch_add(1, std::memory_order_relaxed);
  return o;
}

void HashingSink::settle(Waiting& w, const Outcome& o) {
  // Only a completed read gives a checksum. Every outcome, not_regular included, makes the entry
  // ready so it is handed on.
  switch (o.result) {
    case ChecksumResult::done:
      std::memcpy(w.sum, o.sum, CHECKSUM_BYTES);
      w.has_sum = true;
      break;
    case ChecksumResult::not_regular:
      break;
    case ChecksumResult::unreadable:
      w.error = o.error;
      break;
    case ChecksumResult::changed:
      w.changed = true;
      break;
  }
  w.ready = true;
}

void HashingSink::read_one(Waiting& w) {
  std::vector<char> buffer;
  settle(w, read(w, buffer));
}
