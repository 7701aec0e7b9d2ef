/*
 * Walks a directory tree depth-first with an explicit stack of Frames, each holding a directory's
 * descriptor, its sorted subdirectories still to enter and its files. scan() opens the top
 * directory and then loops: it enters the next subdirectory through descend(), which opens it,
 * checks its identity, tells the sink and lists it; once none is left, it hands the files to the
 * sink and leaves. Below the top, at most OPEN_DIRECTORIES descriptors stay open; leave() finds a
 * closed parent again through ".." or by name from the nearest open ancestor. Counters and the
 * current path are shared with other threads through atomics and path_lock, and pause and cancel
 * go through control_lock.
 */
#include "scan/DirectoryScanner.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "catalogue/EntrySink.h"

namespace {

// Directories held open on the way down. A deeper tree closes the ones above
// this window and finds each again through ".." on the way back up: a
// process may hold only so many descriptors.
const size_t OPEN_DIRECTORIES = 64;

// A lone "/" is kept: "///" gives "/", and "a/b//" gives "a/b".
std::string without_trailing_slashes(const std::string& dir) {
  std::string d = dir;
  while (d.size() > 1 && d.back() == '/') d.pop_back();
  return d;
}

}  // namespace

const char* ScanProblem::reason() const {
  // CHANGED is -1, not an errno value, so it gets its own text.
  return error == CHANGED ? "changed during the scan" : std::strerror(error);
}

DirectoryScanner::DirectoryScanner(ScanFileSystem& fs, const ScanOptions& options) : fs(fs), options(options) {}

DirectoryScanner::~DirectoryScanner() { close_all(); }

std::string DirectoryScanner::top_name(const std::string& dir) {
  const std::string d = without_trailing_slashes(dir);
  if (d == "/") return d;
  const size_t slash = d.rfind('/');
  const std::string last = slash == std::string::npos ? d : d.substr(slash + 1);
  // realpath gives a canonical path without "." or ".." components, so the recursion ends:
  // "/home/x/.." resolves to "/home" and yields "home". If realpath fails, the name stays "." or
  // "..".
  if (last == "." || last == "..") {
    if (char* real = realpath(d.c_str(), nullptr)) {
      std::string resolved(real);
      std::free(real);
      return top_name(resolved);
    }
  }
  return last;
}

ScanResult DirectoryScanner::scan(const std::string& dir, EntrySink& sink) {
  ScanResult result;
  int fd = -1;
  int err = fs.open_directory(AT_FDCWD, dir.c_str(), true, fd);
  ScanStat st;
  if (!err) {
    err = fs.stat_directory(fd, st);
    // The descriptor is closed here because it is not in a frame yet, so close_all could not reach
    // it.
    if (err) fs.close_directory(fd);
  }
  if (err) {
    result.root_error = err;
    return result;
  }
  result.started = true;
  root_dev = st.dev;
  try {
    // emplace_back may throw before the descriptor has a frame, so it is closed here first.
    frames.emplace_back();
  } catch (...) {
    fs.close_directory(fd);
    throw;
  }
  Frame& root = frames.back();
  root.fd = fd;
  root.dev = st.dev;
  root.ino = st.ino;
  try {
    root.name = top_name(dir);
    {
      std::lock_guard<std::mutex> lock(path_lock);
      path = without_trailing_slashes(dir);
    }
    DirEntry top;
    top.name = root.name.data();
    top.name_len = root.name.size();
    sink.open_dir(top);
    ++dirs_seen;
    list(root, result, sink);

    while (!frames.empty()) {
      if (!go_on()) {
        result.cancelled = true;
        break;
      }
      Frame& f = frames.back();
      // descend() may grow frames and move f, so the child is moved out before the call, and f is
      // not used after it.
      if (f.next_subdir < f.subdirs.size()) {
        // descend() adds a frame, which may move f.
        Child child = std::move(f.subdirs[f.next_subdir++]);
        descend(child, sink, result);
      } else {
        // Files go to the sink only after every subdirectory has been walked and closed, which
        // puts subdirectories first in the sink.
        add_files(f, sink, result);
        leave(sink, result);
      }
    }
  } catch (...) {
    close_all();
    throw;
  }
  close_all();
  // dropped counts directories whose close_dir returned false, so the result counts only what the
  // sink kept.
  result.counts.dirs = dirs_seen.load() - dropped;
  result.counts.files = files_seen.load();
  result.counts.bytes = bytes_seen.load();
  return result;
}

bool DirectoryScanner::go_on() {
  // The relaxed load is the fast path. The wait runs under control_lock, which pause, resume and
  // cancel also take, so a notify cannot fall between the predicate check and the sleep.
  if (cancelled.load(std::memory_order_relaxed)) return false;
  if (paused.load(std::memory_order_relaxed)) {
    std::unique_lock<std::mutex> lock(control_lock);
    control_changed.wait(lock, [this] { return !paused.load() || cancelled.load(); });
  }
  return !cancelled.load();
}

void DirectoryScanner::pause() {
  std::lock_guard<std::mutex> lock(control_lock);
  paused = true;
}

void DirectoryScanner::resume() {
  {
    std::lock_guard<std::mutex> lock(control_lock);
    paused = false;
  }
  control_changed.notify_all();
}

void DirectoryScanner::cancel() {
  {
    std::lock_guard<std::mutex> lock(control_lock);
    cancelled = true;
  }
  control_changed.notify_all();
}

ScanCounts DirectoryScanner::counts() const {
  ScanCounts c;
  c.dirs = dirs_seen.load(std::memory_order_relaxed);
  c.files = files_seen.load(std::memory_order_relaxed);
  c.bytes = bytes_seen.load(std::memory_order_relaxed);
  return c;
}

std::string DirectoryScanner::current_path() const {
  std::lock_guard<std::mutex> lock(path_lock);
  return path;
}

void DirectoryScanner::list(Frame& frame, ScanResult& result, EntrySink& sink) {
  names.clear();
  // A read error is recorded against the directory itself (empty name), and any names that were
  // read are still listed.
  if (int err = fs.read_names(frame.fd, names)) problem(result, std::string(), err);
  // In byte order from the start: the groups come out sorted, and so do the
  // problems of one directory.
  order.clear();
  // names holds NUL-terminated names back to back, and order points into it, so names must stay
  // unchanged while order is in use. "b\0a\0" gives "b" and "a", sorted to "a" and "b".
  for (size_t at = 0; at < names.size(); at += std::strlen(names.data() + at) + 1) order.push_back(names.data() + at);
  std::sort(order.begin(), order.end(), [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
  for (const char* name : order) {
    // A cancel leaves the lists partly filled; the loop in scan() checks go_on() again and stops.
    if (!go_on()) return;
    Child child;
    if (int err = fs.stat_entry(frame.fd, name, child.st)) {
      problem(result, name, err);
      // One that is gone since it was listed was not merely unreadable.
      if (err != ENOENT) sink.entry_unreadable(name, std::strlen(name));
      continue;
    }
    const std::pair<uint64_t, uint64_t> id(child.st.dev, child.st.ino);
    if (std::find(options.skip.begin(), options.skip.end(), id) != options.skip.end()) continue;
    child.name = name;
    if (child.st.directory) {
      frame.subdirs.push_back(std::move(child));
    } else {
      // Files are counted when listed, before add_files passes them on, so counts() runs ahead of
      // the sink.
      bytes_seen.fetch_add(child.st.size, std::memory_order_relaxed);
      files_seen.fetch_add(1, std::memory_order_relaxed);
      frame.files.push_back(std::move(child));
    }
  }
}

void DirectoryScanner::descend(const Child& child, EntrySink& sink, ScanResult& result) {
  // The comparison is with the starting directory's device, not the parent's.
  if (!options.cross_mounts && child.st.dev != root_dev) {
    // A mount point: there, but its contents belong to another file system.
    record_empty_dir(child, sink, false);
    return;
  }
  const size_t parent = frames.size() - 1;
  if (frames[parent].fd < 0) {
    problem(result, child.name, frames[parent].reopen_error);
    record_empty_dir(child, sink, true);
    return;
  }
  int fd = -1;
  int err = fs.open_directory(frames[parent].fd, child.name.c_str(), false, fd);
  // A directory that vanished is left out completely, unlike one that cannot be opened.
  if (err == ENOENT) {
    // Gone since it was listed.
    problem(result, child.name, err);
    return;
  }
  ScanStat st;
  if (!err) {
    err = fs.stat_directory(fd, st);
    // Comparing the device and inode with the listing's stat catches a directory replaced between
    // listing and opening.
    if (!err && (st.dev != child.st.dev || st.ino != child.st.ino)) err = ScanProblem::CHANGED;
    if (err) fs.close_directory(fd);
  }
  if (err) {
    problem(result, child.name, err);
    record_empty_dir(child, sink, true);
    return;
  }
  DirEntry entry;
  entry.name = child.name.data();
  entry.name_len = child.name.size();
  sink.open_dir(entry);
  ++dirs_seen;
  frames.emplace_back();
  Frame& frame = frames.back();
  frame.fd = fd;
  frame.name = child.name;
  frame.dev = st.dev;
  frame.ino = st.ino;
  frame.path_len = push_path(child.name);
  // With 66 frames (indices 0 to 65), frame 1 is closed, leaving frames 0 and 2 to 65 open: 65
  // descriptors.
  limit_open_directories();
  list(frame, result, sink);
}

void DirectoryScanner::record_empty_dir(const Child& child, EntrySink& sink, bool unreadable) {
  DirEntry entry;
  entry.name = child.name.data();
  entry.name_len = child.name.size();
  entry.unreadable = unreadable;
  sink.open_dir(entry);
  ++dirs_seen;
  // close_dir returning false means the sink left the directory out, and the final count subtracts
  // it.
  if (!sink.close_dir()) ++dropped;
}

void DirectoryScanner::add_files(Frame& frame, EntrySink& sink, ScanResult& result) {
  for (const Child& child : frame.files) {
    FileEntry entry;
    entry.name = child.name.data();
    entry.name_len = child.name.size();
    entry.size = child.st.size;
    entry.atime = clamp_time(child.st.atime, result);
    entry.mtime = clamp_time(child.st.mtime, result);
    entry.ctime = clamp_time(child.st.ctime, result);
    sink.add_file(entry);
  }
  frame.files.clear();
}

void DirectoryScanner::leave(EntrySink& sink, ScanResult& result) {
  const size_t index = frames.size() - 1;
  // The directory above may have been closed on the way down; it is found
  // again while this one is still open.
  if (index > 0 && frames[index - 1].fd < 0 && frames[index - 1].reopen_error == 0) reopen(index - 1, result);
  Frame& frame = frames[index];
  if (frame.fd >= 0) fs.close_directory(frame.fd);
  pop_path(frame.path_len);
  frames.pop_back();
  if (!sink.close_dir()) ++dropped;
}

bool DirectoryScanner::same_directory(int fd, const Frame& frame, int& err) {
  ScanStat st;
  err = fs.stat_directory(fd, st);
  if (!err && (st.dev != frame.dev || st.ino != frame.ino)) err = ScanProblem::CHANGED;
  return err == 0;
}

void DirectoryScanner::reopen(size_t index, ScanResult& result) {
  int fd = -1;
  int err = fs.open_directory(frames[index + 1].fd, "..", false, fd);
  if (!err) {
    if (same_directory(fd, frames[index], err)) {
      frames[index].fd = fd;
      return;
    }
    fs.close_directory(fd);
  }
  // ".." cannot be searched or leads elsewhere: go down by name from the
  // nearest directory still open (the top one always is).
  size_t from = index;
  while (frames[from - 1].fd < 0) --from;
  for (size_t k = from; k <= index; ++k) {
    // Each step opens the next name under an already open ancestor and checks its device and
    // inode, stopping at the first failure.
    err = fs.open_directory(frames[k - 1].fd, frames[k].name.c_str(), false, fd);
    if (!err && !same_directory(fd, frames[k], err)) fs.close_directory(fd);
    if (err) break;
    frames[k].fd = fd;
  }
  if (err) {
    frames[index].reopen_error = err;
    // frames[index + 1].path_len is the path length up to frames[index], so the problem is
    // reported under the parent's full path.
    problem(result, path.substr(0, frames[index + 1].path_len), err, true);
  }
  // The walk down may have opened more directories than the window holds.
  for (size_t k = from; k + OPEN_DIRECTORIES < frames.size(); ++k) close_frame(k);
}

void DirectoryScanner::limit_open_directories() {
  if (frames.size() > OPEN_DIRECTORIES + 1) close_frame(frames.size() - 1 - OPEN_DIRECTORIES);
}

void DirectoryScanner::close_frame(size_t index) {
  // The top directory stays open: every other can be found again from it.
  if (index == 0 || frames[index].fd < 0) return;
  fs.close_directory(frames[index].fd);
  frames[index].fd = -1;
}

void DirectoryScanner::problem(ScanResult& result, const std::string& name, int error, bool full_path) {
  ScanProblem p;
  if (full_path || name.empty()) {
    // With full_path, name is the whole path; an empty name stands for the directory being read.
    p.path = full_path ? name : path;
  } else {
    p.path = path;
    if (p.path.empty() || p.path.back() != '/') p.path += '/';
    p.path += name;
  }
  p.error = error;
  result.problems.push_back(std::move(p));
}

FXint DirectoryScanner::clamp_time(int64_t t, ScanResult& result) {
  // A value of 2^31 becomes INT32_MAX and counts once in clamped_times.
  if (t < INT32_MIN) {
    ++result.clamped_times;
    return INT32_MIN;
  }
  if (t > INT32_MAX) {
    ++result.clamped_times;
    return INT32_MAX;
  }
  return static_cast<FXint>(t);
}

size_t DirectoryScanner::push_path(const std::string& name) {
  std::lock_guard<std::mutex> lock(path_lock);
  const size_t before = path.size();
  // With path "/", no second slash is added: pushing "b" gives "/b". With "/a", it gives "/a/b"
  // and returns 2, and pop_path(2) restores "/a".
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return before;
}

void DirectoryScanner::pop_path(size_t len) {
  std::lock_guard<std::mutex> lock(path_lock);
  path.resize(len);
}

void DirectoryScanner::close_all() {
  for (Frame& f : frames)
    if (f.fd >= 0) fs.close_directory(f.fd);
  // Clearing frames makes a later call, such as the destructor's after scan(), close nothing
  // twice.
  frames.clear();
}
