#ifndef VANTIS_HASHING_SINK_H
#define VANTIS_HASHING_SINK_H

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/EntrySink.h"
#include "scan/DirectoryScanner.h"
#include "scan/file_checksum.h"

// An entry sink in front of another that gives every regular file the
// checksum of its content, read from the disk (a file that already comes
// with a checksum keeps it). The files are read by reader threads of its
// own, one per processor core, while the producer goes on: entries wait
// in order until their files are read and then go on to the next sink in
// the order they came, on the producer's thread. At most max_waiting
// entries wait; the producer waits when there are more.
//
// A file that is not a regular one (a link, a device) gets no checksum and
// is never opened; one that cannot be read, or whose size is not the one
// listed (it changed meanwhile), gets none and is listed in problems().
//
// Paths: the first directory opened is root (a path on disk), every entry
// below it is found by the names the producer gives.
//
// Threads: the producer's thread calls the sink's operations, finish() and
// abandon(); the readers touch only the waiting files. stop() and the
// counts may come from any thread. The destructor stops and joins the readers.
class HashingSink : public EntrySink {
 public:
  HashingSink(const std::string& root, EntrySink& next, unsigned readers = 0, size_t max_waiting = 8192);
  ~HashingSink() override;
  HashingSink(const HashingSink&) = delete;
  HashingSink& operator=(const HashingSink&) = delete;

  void open_dir(const DirEntry& dir) override;
  // True: whether next keeps the directory is known only when it gets
  // there (dropped_dirs()).
  bool close_dir() override;
  void add_file(const FileEntry& file) override;
  void entry_unreadable(const char* name, size_t name_len) override;

  // After the producer has ended: waits for the files still being read and
  // hands everything on.
  void finish();
  // After the producer was stopped: the files not yet read are given up,
  // and nothing more is handed on.
  void abandon();
  // From any thread: the reading stops soon (what is not read is then
  // unreadable) and no entry is taken any more; finish() ends at once.
  void stop() { cancelled = true; }

  // Directories that next left out (close_dir false).
  uint64_t dropped_dirs() const { return dropped; }
  // Files that could not be read, or changed while being read.
  const std::vector<ScanProblem>& problems() const { return trouble; }
  // Bytes and files read so far.
  uint64_t bytes_read() const { return bytes.load(std::memory_order_relaxed); }
  uint64_t files_read() const { return files.load(std::memory_order_relaxed); }

 private:
  struct Waiting {
    enum Kind { OPEN, CLOSE, FILE, UNREADABLE } kind;
    std::string name;
    std::string comment;
    DirEntry dir;
    FileEntry file;
    // FILE: the path to read, and what was found.
    std::string path;
    unsigned char sum[CHECKSUM_BYTES] = {};
    bool has_sum = false;
    int error = 0;
    bool changed = false;
    // Guarded by lock.
    bool ready = true;
  };

  struct Outcome {
    ChecksumResult result = ChecksumResult::not_regular;
    unsigned char sum[CHECKSUM_BYTES] = {};
    int error = 0;
  };

  void push(Waiting w);
  // Hands on the entries at the front that are ready; with wait, waits
  // until there are at most max_waiting (all = none) left.
  void hand_on(size_t keep);
  void pass(Waiting& w);
  // A reader thread's loop.
  void read_files();
  Outcome read(const Waiting& w, std::vector<char>& buffer);
  // Under the lock (or on the producer's thread alone).
  static void settle(Waiting& w, const Outcome& o);
  void read_one(Waiting& w);
  void start_readers();
  void stop_readers();

  std::string root;
  EntrySink& next;
  unsigned reader_count;
  size_t max_waiting;

  // The producer's side: the path of the directory being read, and the
  // lengths to cut it back to.
  std::string dir_path;
  std::vector<size_t> dir_lengths;
  // The waiting entries; only the producer adds and removes them, readers
  // write the files they were given.
  std::deque<Waiting> waiting;

  std::mutex lock;
  std::condition_variable work_queued;
  std::condition_variable work_done;
  std::deque<Waiting*> to_read;
  size_t reading = 0;
  bool stopping = false;
  std::atomic<bool> cancelled{false};
  std::vector<std::thread> readers;

  uint64_t dropped = 0;
  std::vector<ScanProblem> trouble;
  std::atomic<uint64_t> bytes{0};
  std::atomic<uint64_t> files{0};
};

#endif
