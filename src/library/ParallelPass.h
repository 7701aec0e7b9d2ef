#ifndef VANTIS_LIBRARY_PARALLEL_PASS_H
#define VANTIS_LIBRARY_PARALLEL_PASS_H

// Matching a pass over a catalogue's blocks on worker threads: the caller
// reads blocks in order and hands them over in chunks, the workers decode
// and match each chunk with their own copy of the matcher, and the caller
// takes the chunks back in the order it gave them, with the directories they
// met and the entries that matched, to hand the results on in document
// order. The object starts its workers and joins them before it is
// destroyed; the caller keeps a chunk's blocks alive as long as it uses the
// entries, which point into them.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "catalogue/EntryMatcher.h"
#include "library/BlockReader.h"

class ParallelPass {
 public:
  struct Chunk {
    // Each block's first entry and bytes, in order.
    std::vector<std::pair<uint32_t, std::string>> blocks;
    // Filled by a worker: the directories and the matching entries, in order.
    std::vector<DecodedEntry> dirs;
    std::vector<DecodedEntry> matches;
    bool damaged = false;
  };

  ParallelPass(const EntryMatcher& matcher, unsigned workers);
  ~ParallelPass();
  ParallelPass(const ParallelPass&) = delete;
  ParallelPass& operator=(const ParallelPass&) = delete;

  void submit(std::unique_ptr<Chunk> chunk);
  // Chunks handed over and not taken back yet.
  size_t pending() const;
  // The oldest chunk, once matched; waits for it. Null when none is pending.
  std::unique_ptr<Chunk> take();

 private:
  struct Slot {
    std::unique_ptr<Chunk> chunk;
    bool claimed = false;
    bool done = false;
  };
  void work(EntryMatcher matcher);

  mutable std::mutex mutex;
  std::condition_variable changed;
  std::deque<Slot> slots;
  bool quitting = false;
  std::vector<std::thread> workers;
};

#endif
