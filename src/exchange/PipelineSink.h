#ifndef VANTIS_PIPELINE_SINK_H
#define VANTIS_PIPELINE_SINK_H

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/EntrySink.h"

// Passes the entries a producer hands to it on to another sink, in the same
// order, on a thread of its own: reading an export and building the
// catalogue from it then each keep a core busy instead of taking turns.
// Entries travel in batches; at most a few batches wait at once, so memory
// stays bounded however fast the producer is. close_dir() cannot know what
// the target will say and returns true.
//
// Threads: the producer's calls and finish() come from one thread; the
// target is used only by the thread this object starts, which finish() or
// the destructor joins, so whatever the target built may be read once
// finish() has returned. Storage of the target that runs out (std::bad_alloc)
// ends the passing on: the producer's next call, or finish(), throws it.
class PipelineSink : public EntrySink {
 public:
  explicit PipelineSink(EntrySink& target, size_t batch_entries = 4096);
  // Stops the thread (what has not been passed on is dropped) and joins it.
  ~PipelineSink() override;
  PipelineSink(const PipelineSink&) = delete;
  PipelineSink& operator=(const PipelineSink&) = delete;

  void open_dir(const DirEntry& dir) override;
  bool close_dir() override;
  void add_file(const FileEntry& file) override;

  // Passes on what is left and waits until the target has taken all of it.
  void finish();

 private:
  struct Entry {
    enum Kind : uint8_t { OPEN, CLOSE, FILE_ENTRY } kind;
    // A file's mark, or a directory's unreadable flag.
    bool flag;
    bool has_checksum;
    // Offsets into the batch's bytes: the name, the comment, then the
    // checksum when there is one.
    size_t name;
    size_t name_len;
    size_t comment;
    size_t comment_len;
    uint64_t size;
    int32_t atime, mtime, ctime;
  };
  struct Batch {
    std::vector<Entry> entries;
    // The names, comments and checksums of the entries, one after another.
    std::string bytes;
  };

  void push(const Entry& e, const char* name, const char* comment, const unsigned char* checksum = nullptr);
  void hand_over();
  void work();
  void replay(const Batch& batch);
  void rethrow_failure();

  EntrySink& target;
  size_t batch_entries;
  Batch filling;
  std::mutex lock;
  std::condition_variable changed;
  std::deque<Batch> queued;
  // Spent batches, kept for their capacity.
  std::vector<Batch> spare;
  bool busy = false;
  // No thread could be started: hand_over() replays on the producer's thread.
  bool direct = false;
  bool closing = false;
  std::exception_ptr failure;
  std::thread worker;
};

#endif
