#ifndef VANTIS_GATE_SINK_H
#define VANTIS_GATE_SINK_H

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>

#include "catalogue/EntrySink.h"
#include "catalogue/records.h"

// An entry sink that holds the entries back, in order, until it is opened,
// and then hands them and all that follow on to the next sink: an update
// walks its folder while the old catalogue, which the next sink needs, is
// still being read. At most max_held entries wait; beyond that the
// producer waits for the gate. A gate that is shut instead of opened drops
// what it holds and everything that follows.
//
// Threads: the producer calls the sink's operations and finish(); open()
// and shut() may come from any thread, once.
class GateSink : public EntrySink {
 public:
  explicit GateSink(EntrySink& next, size_t max_held = 1 << 18);

  void open_dir(const DirEntry& dir) override;
  // True: whether next keeps the directory is known only when it gets
  // there (dropped_dirs()).
  bool close_dir() override;
  void add_file(const FileEntry& file) override;
  void entry_unreadable(const char* name, size_t name_len) override;

  void open();
  void shut();
  // After the producer has ended: waits for the gate and hands on what it
  // holds. False when the gate was shut.
  bool finish();

  // Directories that next left out.
  size_t dropped_dirs() const { return dropped; }

 private:
  struct Held {
    enum Kind { OPEN, CLOSE, FILE, UNREADABLE } kind;
    std::string name;
    std::string comment;
    DirEntry dir;
    FileEntry file;
    unsigned char sum[CHECKSUM_BYTES] = {};
  };
  enum class State { closed, open, shut };

  // The state once the held entries may go on (or be dropped); with wait,
  // waits for the gate while it is closed.
  State through(bool wait);
  void hold(Held h);
  void pass(Held& h);

  EntrySink& next;
  size_t max_held;
  std::deque<Held> held;
  std::mutex lock;
  std::condition_variable changed;
  State state = State::closed;
  // Set once nothing is held any more and the gate is open: entries then
  // go on as they come, without a copy or a lock.
  std::atomic<bool> passing{false};
  size_t dropped = 0;
};

#endif
