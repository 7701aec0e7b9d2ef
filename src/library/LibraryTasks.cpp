/*
 * Queues library tasks from the GUI and runs them one at a time on a worker thread that the first
 * run starts. Each task opens its own Library, reports progress through Watch into the shared
 * Progress, and when done stores its report or error and calls ended. The destructor drops queued
 * tasks, sets cancel to stop the running one, and joins.
 */
#include "library/LibraryTasks.h"

#include "library/LibraryError.h"

// Passes the library's progress on to the shared state, and the wish to
// stop back.
class LibraryTasks::Watch : public LibraryProgress {
 public:
  explicit Watch(LibraryTasks& tasks) : tasks(tasks) {}

  void reading(size_t done, size_t total, const std::string& path) override {
    std::lock_guard<std::mutex> lock(tasks.mutex);
    tasks.state.done = done;
    tasks.state.total = total;
    tasks.state.path = path;
  }
  // Library checks this between catalogues; in this file only the destructor sets cancel.
  bool cancelled() override { return tasks.cancel.load(); }

 private:
  LibraryTasks& tasks;
};

LibraryTasks::LibraryTasks(const std::string& file, std::function<void()> ended_)
    : library_file(file), ended(std::move(ended_)) {}

LibraryTasks::~LibraryTasks() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    quitting = true;
    queue.clear();
  }
  cancel = true;
  wake.notify_all();
  if (worker.joinable()) worker.join();
}

void LibraryTasks::run(Kind kind, const std::vector<std::string>& paths) {
  std::lock_guard<std::mutex> lock(mutex);
  queue.push_back(Task{kind, paths});
  state.busy = true;
  if (!worker.joinable()) worker = std::thread([this] { loop(); });
  wake.notify_all();
}

LibraryTasks::Progress LibraryTasks::progress() const {
  std::lock_guard<std::mutex> lock(mutex);
  return state;
}

void LibraryTasks::loop() {
  for (;;) {
    Task task;
    {
      std::unique_lock<std::mutex> lock(mutex);
      wake.wait(lock, [this] { return quitting || !queue.empty(); });
      if (quitting) return;
      task = queue.front();
      queue.pop_front();
      state.kind = task.kind;
      // Counters reset for each task, so the GUI never shows the previous task's counts.
      state.done = state.total = 0;
      state.path.clear();
    }
    perform(task);
    // ended is called without the lock, after state shows the task finished.
    if (ended) ended();
  }
}

void LibraryTasks::perform(const Task& task) {
  Watch watch(*this);
  LibraryReport report;
  std::string error, kept;
  bool rebuild = false;
  try {
    Library library(library_file, &cancel);
    switch (task.kind) {
      case Kind::add:
        report = library.add(task.paths, &watch);
        break;
      case Kind::remove:
        report = library.remove(task.paths);
        break;
      case Kind::refresh:
        report = library.refresh(&watch);
        break;
      case Kind::rebuild:
        report = library.rebuild(&watch, &kept);
        break;
      case Kind::index_if_known: {
        LibraryCatalogue known;
        // Only the first path is looked up; an unknown catalogue leaves an empty report.
        if (!task.paths.empty() && library.find(task.paths[0], known)) report = library.add(task.paths, &watch);
        break;
      }
    }
  } catch (const LibraryError& e) {
    error = e.what();
    rebuild = e.needs_rebuild();
  }
  std::lock_guard<std::mutex> lock(mutex);
  // On error the report stays empty and replaces the previous task's.
  state.report = report;
  state.error = error;
  state.needs_rebuild = rebuild;
  state.kept_as = kept;
  state.path.clear();
  ++state.finished;
  // busy stays true while later tasks wait in the queue.
  state.busy = !queue.empty();
}
