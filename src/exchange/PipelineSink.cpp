/*
 * Passes entries to the target in batches on a worker thread. push() copies each entry's fixed
 * fields into the filling batch and appends its name, comment and checksum bytes to one string.
 * hand_over() queues full batches, waiting while QUEUED_BATCHES are pending. work() replays queued
 * batches into the target in order, then keeps the spent batches for reuse. A std::bad_alloc from
 * the target is stored and rethrown on the producer's next hand_over() or in finish(). When no
 * thread can be started, batches are replayed on the producer's thread.
 */
#include "exchange/PipelineSink.h"

#include <new>
#include <system_error>

#include "catalogue/records.h"

namespace {
// Batches waiting for the target at most: enough to ride out an uneven
// pace on either side.
const size_t QUEUED_BATCHES = 4;
}  // namespace

PipelineSink::PipelineSink(EntrySink& target, size_t batch_entries)
    : target(target), batch_entries(batch_entries ? batch_entries : 1) {
  filling.entries.reserve(this->batch_entries);
  try {
    worker = std::thread(&PipelineSink::work, this);
  } catch (const std::system_error&) {
    // No thread to be had: the entries go to the target on this one.
    direct = true;
  }
}

PipelineSink::~PipelineSink() {
  {
    std::lock_guard<std::mutex> guard(lock);
    closing = true;
    // Waiting batches are dropped. A batch the worker is already replaying still finishes before
    // join() returns.
    queued.clear();
  }
  changed.notify_all();
  if (worker.joinable()) worker.join();
}

void PipelineSink::push(const Entry& e, const char* name, const char* comment, const unsigned char* checksum) {
  filling.entries.push_back(e);
  Entry& kept = filling.entries.back();
  // Offsets are stored rather than pointers because bytes may reallocate as later entries are
  // appended. replay() turns them back into pointers once the batch is complete.
  kept.name = filling.bytes.size();
  filling.bytes.append(name, e.name_len);
  kept.comment = filling.bytes.size();
  filling.bytes.append(comment, e.comment_len);
  kept.has_checksum = checksum != nullptr;
  // The checksum goes right after the comment, which is where replay() looks for it: at comment +
  // comment_len.
  if (checksum) filling.bytes.append(reinterpret_cast<const char*>(checksum), CHECKSUM_BYTES);
  if (filling.entries.size() >= batch_entries) hand_over();
}

void PipelineSink::open_dir(const DirEntry& dir) {
  push(Entry{Entry::OPEN, dir.unreadable, false, 0, dir.name_len, 0, dir.comment_len, dir.size, 0, 0, 0}, dir.name,
       dir.comment);
}

bool PipelineSink::close_dir() {
  push(Entry{Entry::CLOSE, false, false, 0, 0, 0, 0, 0, 0, 0, 0}, "", "");
  return true;
}

void PipelineSink::add_file(const FileEntry& f) {
  push(Entry{Entry::FILE_ENTRY, f.checked, false, 0, f.name_len, 0, f.comment_len, f.size, f.atime, f.mtime, f.ctime},
       f.name, f.comment, f.checksum);
}

void PipelineSink::rethrow_failure() {
  if (failure) std::rethrow_exception(failure);
}

void PipelineSink::hand_over() {
  if (direct) {
    replay(filling);
    filling.entries.clear();
    filling.bytes.clear();
    return;
  }
  std::unique_lock<std::mutex> guard(lock);
  // Waiting on failure as well keeps the producer from blocking for ever after the worker has
  // stopped.
  changed.wait(guard, [this] { return queued.size() < QUEUED_BATCHES || failure; });
  rethrow_failure();
  queued.push_back(std::move(filling));
  // Reusing a spent batch keeps its capacity, so steady running allocates nothing new.
  if (!spare.empty()) {
    filling = std::move(spare.back());
    spare.pop_back();
  } else {
    filling = Batch();
    filling.entries.reserve(batch_entries);
  }
  guard.unlock();
  changed.notify_all();
}

void PipelineSink::finish() {
  if (!filling.entries.empty()) hand_over();
  std::unique_lock<std::mutex> guard(lock);
  // An empty queue alone is not enough, because the worker may still be replaying the batch it
  // took. In direct mode both conditions hold at once.
  changed.wait(guard, [this] { return (queued.empty() && !busy) || failure; });
  rethrow_failure();
}

void PipelineSink::work() {
  std::unique_lock<std::mutex> guard(lock);
  for (;;) {
    changed.wait(guard, [this] { return !queued.empty() || closing; });
    if (queued.empty()) return;
    Batch batch = std::move(queued.front());
    queued.pop_front();
    // busy is set before the lock is released, so finish() cannot see an empty queue while a batch
    // is still in flight.
    busy = true;
    guard.unlock();
    changed.notify_all();
    std::exception_ptr caught;
    try {
      replay(batch);
    } catch (const std::bad_alloc&) {
      caught = std::current_exception();
    }
    batch.entries.clear();
    batch.bytes.clear();
    guard.lock();
    busy = false;
    if (caught) {
      failure = caught;
      // After a failure nothing more is passed on; the batches left waiting are dropped.
      queued.clear();
    } else {
      spare.push_back(std::move(batch));
    }
    changed.notify_all();
    if (failure) return;
  }
}

void PipelineSink::replay(const Batch& batch) {
  const char* bytes = batch.bytes.data();
  for (const Entry& e : batch.entries) {
    switch (e.kind) {
      case Entry::OPEN: {
        DirEntry dir;
        // The pointers reach into the batch's bytes, which are cleared once replay returns, so the
        // target must copy anything it keeps.
        dir.name = bytes + e.name;
        dir.name_len = e.name_len;
        dir.comment = bytes + e.comment;
        dir.comment_len = e.comment_len;
        dir.size = e.size;
        dir.unreadable = e.flag;
        target.open_dir(dir);
        break;
      }
      case Entry::CLOSE:
        target.close_dir();
        break;
      case Entry::FILE_ENTRY: {
        FileEntry file;
        file.name = bytes + e.name;
        file.name_len = e.name_len;
        file.comment = bytes + e.comment;
        file.comment_len = e.comment_len;
        file.size = e.size;
        file.atime = e.atime;
        file.mtime = e.mtime;
        file.ctime = e.ctime;
        file.checked = e.flag;
        if (e.has_checksum)
          file.checksum = reinterpret_cast<const unsigned char*>(bytes + e.comment + e.comment_len);
        target.add_file(file);
        break;
      }
    }
  }
}
