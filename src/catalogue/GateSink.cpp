/*
 * Keeps a producer's entries as owned copies in a deque until another thread opens or shuts the
 * gate. Only the producer thread touches the deque; the gate's state is guarded by a mutex and a
 * condition variable. open() and shut() change only a closed gate, so whichever comes first
 * decides. Once the gate is open and the deque has drained, the passing flag lets later entries go
 * straight to next without a copy or a lock.
 */
#include "catalogue/GateSink.h"

#include <cstring>
#include <utility>

// With zero, hold() would wait for the gate before holding anything; one entry can always wait.
GateSink::GateSink(EntrySink& next, size_t max_held) : next(next), max_held(max_held ? max_held : 1) {}

void GateSink::open() {
  {
    std::lock_guard<std::mutex> guard(lock);
    // A second open() or shut(), or a shut() after open(), leaves the state as it is.
    if (state == State::closed) state = State::open;
  }
  changed.notify_all();
}

void GateSink::shut() {
  {
    std::lock_guard<std::mutex> guard(lock);
    if (state == State::closed) state = State::shut;
  }
  changed.notify_all();
}

GateSink::State GateSink::through(bool wait) {
  State now;
  {
    std::unique_lock<std::mutex> guard(lock);
    // wait is set when the deque is full or at finish(); it blocks until the gate is open or shut.
    if (wait) changed.wait(guard, [this] { return state != State::closed; });
    now = state;
  }
  // Only this thread touches what is held.
  if (now == State::open) {
    while (!held.empty()) {
      pass(held.front());
      held.pop_front();
    }
    // Set only after the drain, so no new entry overtakes a held one. Relaxed order suffices
    // because only the producer thread reads the flag, and it is the thread that sets it.
    passing.store(true, std::memory_order_relaxed);
  } else if (now == State::shut) {
    held.clear();
  }
  return now;
}

void GateSink::hold(Held h) {
  // With max_held 3 and three entries held, the fourth call waits for the gate; below that the
  // state is only looked at. If the gate has opened meanwhile, the held entries go first, then h.
  const State now = through(held.size() >= max_held);
  if (now == State::shut) return;
  if (now == State::open) {
    pass(h);
    return;
  }
  held.push_back(std::move(h));
}

void GateSink::pass(Held& h) {
  switch (h.kind) {
    case Held::OPEN:
      // The copied record still points at the producer's buffers, which may be gone; the texts are
      // pointed at the held strings instead.
      h.dir.name = h.name.data();
      h.dir.comment = h.comment.data();
      next.open_dir(h.dir);
      break;
    case Held::CLOSE:
      // The producer was already told true, so a directory next refuses is only counted.
      if (!next.close_dir()) ++dropped;
      break;
    case Held::FILE:
      h.file.name = h.name.data();
      h.file.comment = h.comment.data();
      // A non-null pointer marks a file with a checksum; it is pointed at the held copy.
      if (h.file.checksum) h.file.checksum = h.sum;
      next.add_file(h.file);
      break;
    case Held::UNREADABLE:
      next.entry_unreadable(h.name.data(), h.name.size());
      break;
  }
}

void GateSink::open_dir(const DirEntry& dir) {
  if (passing.load(std::memory_order_relaxed)) {
    next.open_dir(dir);
    return;
  }
  Held h;
  h.kind = Held::OPEN;
  h.name.assign(dir.name, dir.name_len);
  h.comment.assign(dir.comment, dir.comment_len);
  h.dir = dir;
  hold(std::move(h));
}

bool GateSink::close_dir() {
  if (passing.load(std::memory_order_relaxed)) {
    if (!next.close_dir()) ++dropped;
    return true;
  }
  Held h;
  h.kind = Held::CLOSE;
  hold(std::move(h));
  return true;
}

void GateSink::add_file(const FileEntry& file) {
  if (passing.load(std::memory_order_relaxed)) {
    next.add_file(file);
    return;
  }
  Held h;
  h.kind = Held::FILE;
  h.name.assign(file.name, file.name_len);
  h.comment.assign(file.comment, file.comment_len);
  h.file = file;
  // The sum is copied because the producer's buffer need not outlive the call.
  if (file.checksum) std::memcpy(h.sum, file.checksum, CHECKSUM_BYTES);
  hold(std::move(h));
}

void GateSink::entry_unreadable(const char* name, size_t name_len) {
  if (passing.load(std::memory_order_relaxed)) {
    next.entry_unreadable(name, name_len);
    return;
  }
  Held h;
  h.kind = Held::UNREADABLE;
  h.name.assign(name, name_len);
  hold(std::move(h));
}

// Waits for the gate however much is held, then drains the deque if the gate is open or discards
// it if it is shut.
bool GateSink::finish() { return through(true) == State::open; }
