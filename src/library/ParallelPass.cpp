/*
 * Runs the decoding and matching of submitted chunks on a fixed set of worker threads, while the
 * caller takes finished chunks back in the order it submitted them. The shared state is the deque
 * of slots and the quitting flag. Both sit under one mutex, and one condition variable is woken on
 * every change. submit appends a slot, a worker claims the first unclaimed slot, matches it
 * outside the lock and marks it done, and take waits for the front slot to be done before removing
 * it.
 */
#include "library/ParallelPass.h"

namespace {

// A damaged block marks the whole chunk; entries decoded from it before the damage stay in dirs
// and matches.
void match_chunk(const EntryMatcher& matcher, ParallelPass::Chunk& chunk) {
  DecodedEntry e;
  for (const auto& block : chunk.blocks) {
    BlockReader reader(block.second.data(), block.second.size(), block.first);
    while (reader.next(e)) {
      if (e.own_dir) chunk.dirs.push_back(e);
      EntryFacts facts;
      facts.is_dir = e.is_dir();
      facts.name = e.name;
      facts.name_len = e.name_len;
      facts.comment = e.comment;
      facts.comment_len = e.comment_len;
      facts.size = e.size;
      facts.mtime = e.mtime;
      facts.marked = e.flags & IndexedEntry::MARK_FULL;
      if (matcher.matches(facts)) chunk.matches.push_back(e);
    }
    if (reader.damaged()) chunk.damaged = true;
  }
}

}  // namespace

ParallelPass::ParallelPass(const EntryMatcher& matcher, unsigned count) {
  // Each lambda holds its own copy of matcher, so the caller's matcher need not outlive the
  // constructor.
  for (unsigned i = 0; i < count; ++i) workers.emplace_back([this, matcher] { work(matcher); });
}

ParallelPass::~ParallelPass() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    quitting = true;
  }
  changed.notify_all();
  for (std::thread& t : workers) t.join();
}

void ParallelPass::submit(std::unique_ptr<Chunk> chunk) {
  {
    std::lock_guard<std::mutex> lock(mutex);
    slots.emplace_back();
    slots.back().chunk = std::move(chunk);
  }
  changed.notify_all();
}

size_t ParallelPass::pending() const {
  std::lock_guard<std::mutex> lock(mutex);
  return slots.size();
}

std::unique_ptr<ParallelPass::Chunk> ParallelPass::take() {
  std::unique_lock<std::mutex> lock(mutex);
  if (slots.empty()) return nullptr;
  changed.wait(lock, [this] { return slots.front().done; });
  std::unique_ptr<Chunk> chunk = std::move(slots.front().chunk);
  slots.pop_front();
  return chunk;
}

// Each worker matches with its own copy of the matcher: matching folds
// names into a buffer the matcher keeps.
void ParallelPass::work(EntryMatcher matcher) {
  for (;;) {
    Slot* slot = nullptr;
    {
      std::unique_lock<std::mutex> lock(mutex);
      changed.wait(lock, [&] {
        if (quitting) return true;
        for (Slot& s : slots)
          if (!s.claimed) return true;
        return false;
      });
      // On quitting, slots not yet claimed are left unmatched.
      if (quitting) return;
      for (Slot& s : slots) {
        if (!s.claimed) {
          s.claimed = true;
          slot = &s;
          break;
        }
      }
    }
    // The slot stays where it is until it is done: only take() removes
    // slots, and only done ones.
    match_chunk(matcher, *slot->chunk);
    {
      std::lock_guard<std::mutex> lock(mutex);
      slot->done = true;
    }
    changed.notify_all();
  }
}
