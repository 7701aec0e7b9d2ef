#ifndef VANTIS_LIBRARY_LIBRARY_SEARCHER_H
#define VANTIS_LIBRARY_LIBRARY_SEARCHER_H

// The viewer's search of the library as the user types: one search at a
// time runs on a thread of its own, with its own library connection, and
// hands its results over as it finds them. A new search stops the one under
// way (it looks at its stop flag every few thousand entries) and joins its
// thread before it starts, so results of an old pattern never mix with the
// new ones. The object joins its thread before it is destroyed. The GUI
// thread calls every member; the wake callback, called on the search thread
// when results wait and the GUI has taken all earlier ones, and when a
// search ends, must only signal the GUI thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/SearchCriteria.h"
#include "library/LibraryCatalogue.h"

class LibrarySearcher {
 public:
  struct Result {
    // Index into catalogues().
    size_t catalogue = 0;
    uint32_t entry = 0;
    bool is_dir = false;
    int mark = 0;
    uint64_t size = 0;
    int32_t mtime = 0;
    std::string name;
    // The directories above the entry joined by "/", empty at the top level.
    std::string dir_path;
  };

  struct Status {
    bool running = false;
    // The search stopped after the most results it was allowed.
    bool cut_short = false;
    // The library's error that ended the search; empty when none.
    std::string error;
  };

  explicit LibrarySearcher(std::function<void()> wake);
  ~LibrarySearcher();
  LibrarySearcher(const LibrarySearcher&) = delete;
  LibrarySearcher& operator=(const LibrarySearcher&) = delete;

  // Stops a search under way and starts searching the library in file for
  // criteria, which must compile; at most most results.
  void start(const std::string& file, const SearchCriteria& criteria, size_t most);
  // Stops a search under way and forgets its results.
  void stop();

  // Moves up to max of the results waiting into out; true when more wait.
  bool take(std::vector<Result>& out, size_t max);
  // Whether results wait to be taken.
  bool waiting_results() const;
  Status status() const;
  // The catalogues the results so far point into, by their index.
  std::vector<LibraryCatalogue> catalogues() const;

 private:
  class Collect;
  void run(std::string file, SearchCriteria criteria, size_t most);

  std::function<void()> wake;
  mutable std::mutex mutex;
  std::vector<Result> waiting;
  size_t taken = 0;
  std::vector<LibraryCatalogue> met;
  Status state;
  // The GUI has been woken and has not taken the results since.
  bool woken = false;
  std::atomic<bool> halt{false};
  std::thread worker;
};

#endif
