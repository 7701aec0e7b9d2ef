#ifndef VANTIS_DIRECTORY_SCANNER_H
#define VANTIS_DIRECTORY_SCANNER_H

#include <fx.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "scan/ScanFileSystem.h"

class EntrySink;

struct ScanOptions {
  // Directories with no file anywhere below them stay in the catalogue.
  bool keep_empty_dirs = true;
  // Directories on other file systems than the starting one are entered;
  // otherwise they are recorded, empty.
  bool cross_mounts = false;
  // Entries left out, by device and inode (the file the catalogue is being
  // written to, when it lies inside the tree).
  std::vector<std::pair<uint64_t, uint64_t>> skip;
};

// An entry that could not be read, and why.
struct ScanProblem {
  // The entry was replaced or moved while the scan was in it.
  static const int CHANGED = -1;

  std::string path;
  // An errno value, or CHANGED.
  int error = 0;

  // The reason for the user, in the system's words.
  const char* reason() const;
};

struct ScanCounts {
  FXulong dirs = 0;
  FXulong files = 0;
  FXulong bytes = 0;
};

struct ScanResult {
  // The starting directory was opened, so the sink holds a catalogue (unless
  // cancelled); root_error is the errno when it could not be.
  bool started = false;
  int root_error = 0;
  bool cancelled = false;
  // What the catalogue holds: directories (the top one included), files,
  // and the sum of the file sizes.
  ScanCounts counts;
  // Times outside the catalogue's signed 32-bit seconds, clamped to its ends.
  FXulong clamped_times = 0;
  std::vector<ScanProblem> problems;
};

// Walks a directory tree and hands its entries to an EntrySink, as one top
// directory named after the starting directory: symbolic links are not
// followed (a link is a file of its own size), devices, pipes and sockets
// are files, a file's size is st_size, and each directory lists its
// subdirectories first, then its files, each group in byte-wise name order,
// so that two scans of an unchanged tree give the same entries. Entries
// that cannot be read are never fatal: they are left out (a directory that
// cannot be opened stays, empty, marked unreadable; the sink hears of an
// entry that cannot be looked at) and listed in the result.
//
// The walk keeps its own stack, never recursing per level, and holds at
// most a fixed number of directories open however deep the tree.
//
// scan() runs on the calling thread; pause(), resume(), cancel(),
// counts() and current_path() may be called from any other thread while it
// runs. The scanner may be used for one scan only.
class DirectoryScanner {
 public:
  DirectoryScanner(ScanFileSystem& fs, const ScanOptions& options);
  ~DirectoryScanner();
  DirectoryScanner(const DirectoryScanner&) = delete;
  DirectoryScanner& operator=(const DirectoryScanner&) = delete;

  // dir may be given with trailing slashes; the top entry is named after its
  // last component ("/" for the root; "." and ".." after what they stand
  // for). Storage of the sink that runs out throws std::bad_alloc through.
  ScanResult scan(const std::string& dir, EntrySink& sink);

  // The walk stops before its next entry until resume() or cancel().
  void pause();
  void resume();
  bool is_paused() const { return paused.load(); }
  // The walk ends before its next entry; the sink holds what was walked.
  void cancel();

  // Directories and files met so far and the bytes of those files.
  ScanCounts counts() const;
  // The directory being read, as a path from the starting directory given.
  std::string current_path() const;

  // The name of the top entry for the starting directory dir.
  static std::string top_name(const std::string& dir);

 private:
  struct Child {
    std::string name;
    ScanStat st;
  };
  struct Frame {
    // -1 while closed to save descriptors (see limit_open_directories).
    int fd = -1;
    // Why it could not be found again, when it could not.
    int reopen_error = 0;
    std::string name;
    uint64_t dev = 0;
    uint64_t ino = 0;
    std::vector<Child> subdirs;
    size_t next_subdir = 0;
    std::vector<Child> files;
    // The length of the path before this directory was appended to it.
    size_t path_len = 0;
  };

  bool go_on();
  void list(Frame& frame, ScanResult& result, EntrySink& sink);
  void descend(const Child& child, EntrySink& sink, ScanResult& result);
  // A directory whose contents are not walked: a mount point, or one that
  // could not be opened (unreadable).
  void record_empty_dir(const Child& child, EntrySink& sink, bool unreadable);
  void add_files(Frame& frame, EntrySink& sink, ScanResult& result);
  void leave(EntrySink& sink, ScanResult& result);
  bool same_directory(int fd, const Frame& frame, int& err);
  void reopen(size_t index, ScanResult& result);
  void limit_open_directories();
  void close_frame(size_t index);
  // name is an entry of the directory being read (empty: that directory
  // itself), or a whole path with full_path.
  void problem(ScanResult& result, const std::string& name, int error, bool full_path = false);
  FXint clamp_time(int64_t t, ScanResult& result);
  // Returns the path's length before name was appended.
  size_t push_path(const std::string& name);
  void pop_path(size_t len);
  void close_all();

  ScanFileSystem& fs;
  ScanOptions options;
  uint64_t root_dev = 0;
  std::vector<Frame> frames;
  // The names of the directory being listed, and the same in byte order.
  std::string names;
  std::vector<const char*> order;
  // Directories the sink left out.
  FXulong dropped = 0;

  std::atomic<bool> paused{false};
  std::atomic<bool> cancelled{false};
  std::mutex control_lock;
  std::condition_variable control_changed;

  std::atomic<FXulong> dirs_seen{0};
  std::atomic<FXulong> files_seen{0};
  std::atomic<FXulong> bytes_seen{0};

  mutable std::mutex path_lock;
  std::string path;
};

#endif
