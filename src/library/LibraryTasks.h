#ifndef VANTIS_LIBRARY_LIBRARY_TASKS_H
#define VANTIS_LIBRARY_LIBRARY_TASKS_H

// The viewer's changes to the library, done in the background: adding files
// and folders, removing, refreshing, rebuilding, and indexing a catalogue
// the viewer has just saved. Tasks run one after another on a thread that
// this object starts with the first task and joins before it is destroyed
// (a task still running is asked to stop between catalogues, and the rest
// are dropped). The thread has its own library connection and touches
// nothing else; the GUI thread reads progress() on a timer and is woken by
// the callback when a task ends.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "library/Library.h"

class LibraryTasks {
 public:
  enum class Kind { add, remove, refresh, rebuild, index_if_known };

  struct Progress {
    // A task is queued or running.
    bool busy = false;
    Kind kind = Kind::refresh;
    size_t done = 0, total = 0;
    // The catalogue being read.
    std::string path;
    // Tasks finished since construction: the GUI compares it to reload.
    size_t finished = 0;
    // The last finished task's report, and the library's error that ended
    // it (empty when none); kept_as after a rebuild that renamed the file.
    LibraryReport report;
    std::string error;
    bool needs_rebuild = false;
    std::string kept_as;
  };

  // Tasks on the library in file; ended is called on the task thread after
  // each task (the GUI wakes itself with it).
  LibraryTasks(const std::string& file, std::function<void()> ended = std::function<void()>());
  ~LibraryTasks();
  LibraryTasks(const LibraryTasks&) = delete;
  LibraryTasks& operator=(const LibraryTasks&) = delete;

  const std::string& file() const { return library_file; }

  // Queues a task; paths for add and remove, and the one catalogue for
  // index_if_known (indexed when the library has it, else nothing).
  void run(Kind kind, const std::vector<std::string>& paths = std::vector<std::string>());
  Progress progress() const;

 private:
  struct Task {
    Kind kind;
    std::vector<std::string> paths;
  };
  class Watch;

  void loop();
  void perform(const Task& task);

  std::string library_file;
  std::function<void()> ended;
  mutable std::mutex mutex;
  std::condition_variable wake;
  std::deque<Task> queue;
  Progress state;
  bool quitting = false;
  std::atomic<bool> cancel{false};
  std::thread worker;
};

#endif
