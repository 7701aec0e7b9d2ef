/*
 * Keeps the library of catalogue files on top of a storage backend that is opened lazily and
 * cached; it adds, removes, refreshes, rebuilds and searches. Indexing reads files on a ReadAhead
 * thread, one file ahead of storing on the calling thread. Each ReadJob comes back marked missing,
 * carrying an error, or carrying contents plus the backend's prepared form. index then records
 * that job as missing, failed, stored or unchanged in the report. File stamps, compared with the
 * stamps the library keeps, decide which catalogues must be read again.
 */
#include "library/Library.h"

#include <sys/stat.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <set>
#include <thread>
#include <utility>

#include "branding.h"
#include "catalogue/read_catalogue.h"
#include "i18n/i18n.h"
#include "library/CatalogueIndexer.h"
#include "library/SqliteLibrary.h"
#include "library/library_files.h"

namespace {

// A file that changes while it is read is read again, this many times at most.
const int READ_ATTEMPTS = 3;

// One catalogue file read and prepared for storing.
struct ReadJob {
  bool missing = false;
  FileStamp stamp;
  std::string error;
  CatalogueContents contents;
  // Made by the backend on the reading thread, so storing on the caller's thread has less to do.
  std::unique_ptr<LibraryBackend::Prepared> prepared;
};

// ENOTDIR means some part of the path is not a directory, so the file cannot be there either.
bool is_absent(int error) { return error == ENOENT || error == ENOTDIR; }

// Reads the catalogue at path into job, for backend's storing.
void read_one(const std::string& path, const LibraryBackend& backend, const Library::ReadHook& hook, ReadJob& job) {
  for (int attempt = 0; attempt < READ_ATTEMPTS; ++attempt) {
    FileStamp before, after;
    // When the file cannot be stamped, nothing is read and job.stamp stays default.
    if (const int e = file_stamp(path, before)) {
      job.missing = is_absent(e);
      job.error = std::strerror(e);
      return;
    }
    // Called before each attempt, so also before every retry.
    if (hook) hook(path);
    CatalogueIndexer sink;
    BrandingTexts texts;
    const ReadFailure failure = read_catalogue_file(path.c_str(), sink, texts);
    // A file replaced or rewritten meanwhile may have been read half old,
    // half new: read it again.
    if (file_stamp(path, after) != 0 || after != before) continue;
    // The stamp is kept even for a failed read, so the failure is stored against that state of the
    // file and refresh can skip it while the file stays the same.
    job.stamp = before;
    if (failure != ReadFailure::none) {
      job.error = read_failure_message(failure).text();
      return;
    }
    // Running out of memory while gathering or preparing becomes a per-file error; the contents
    // are emptied to give their memory back.
    try {
      job.contents = sink.finish(texts);
      job.prepared = backend.prepare(job.contents);
    } catch (const std::bad_alloc&) {
      job.contents = CatalogueContents();
      job.error = read_failure_message(ReadFailure::out_of_memory).text();
    }
    return;
  }
  // Reached only when every attempt saw the file change.
  job.error = getstring(357);
}

// Reads the files on a thread of its own, one ahead of the storing: the
// files of todo in order, each handed over once the one before was taken.
// The destructor stops the thread and joins it, also when storing failed.
class ReadAhead {
 public:
  ReadAhead(const std::vector<LibraryCatalogue>& todo, const LibraryBackend& backend, const Library::ReadHook& hook)
      : todo(todo), backend(backend), hook(hook), thread([this] { run(); }) {}

  // Wakes a run waiting for the slot to empty; a file already being read is finished before join
  // returns.
  ~ReadAhead() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      cancel = true;
    }
    changed.notify_all();
    thread.join();
  }

  // The next file, in order; waits until it is read.
  std::unique_ptr<ReadJob> take() {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [this] { return !ready.empty(); });
    std::unique_ptr<ReadJob> job = std::move(ready.front());
    ready.pop_front();
    // Wakes run, which waits for the slot to empty before reading the next file.
    changed.notify_all();
    return job;
  }

 private:
  void run() {
    for (const LibraryCatalogue& c : todo) {
      {
        // At most one file waits: the memory of two catalogues, not of all.
        std::unique_lock<std::mutex> lock(mutex);
        // The next file is read only after the previous one was taken, so at most one finished job
        // waits.
        changed.wait(lock, [this] { return cancel || ready.empty(); });
        if (cancel) return;
      }
      std::unique_ptr<ReadJob> job(new ReadJob);
      read_one(c.path, backend, hook, *job);
      // read_one ran without the lock; it is taken only to hand the job over.
      std::lock_guard<std::mutex> lock(mutex);
      ready.push_back(std::move(job));
      changed.notify_all();
    }
  }

  const std::vector<LibraryCatalogue>& todo;
  const LibraryBackend& backend;
  const Library::ReadHook& hook;
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::unique_ptr<ReadJob>> ready;
  bool cancel = false;
  std::thread thread;
};

// The catalogues whose path is one of paths or lies below one of them;
// unknown receives the paths that match none.
std::vector<LibraryCatalogue> matching(const std::vector<LibraryCatalogue>& all, const std::vector<std::string>& paths,
                                       std::vector<std::string>* unknown) {
  // The given paths are made absolute, as stored catalogue paths are compared in that form.
  std::vector<std::string> wanted;
  for (const std::string& p : paths) wanted.push_back(absolute_path(p));
  std::vector<bool> used(wanted.size(), false);
  std::vector<LibraryCatalogue> out;
  for (const LibraryCatalogue& c : all) {
    bool take = false;
    for (size_t i = 0; i < wanted.size(); ++i)
      if (path_within(c.path, wanted[i])) take = used[i] = true;
    if (take) out.push_back(c);
  }
  // Unknown paths are reported as the caller wrote them, not in their absolute form.
  if (unknown)
    for (size_t i = 0; i < paths.size(); ++i)
      if (!used[i]) unknown->push_back(paths[i]);
  return out;
}

}  // namespace

Library::Library(const std::string& file, const std::atomic<bool>* stop_) : path(file), stop(stop_) {}

Library::~Library() = default;

// Any stat failure, not only absence, counts as no library.
bool Library::exists() const {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

LibraryBackend* Library::open(bool create) {
  // A backend already open is reused whatever create says.
  if (backend) return backend.get();
  if (!create && !exists()) return nullptr;
  if (create) {
    // Permission and read-only-filesystem errors are told apart, as a read-only library rather
    // than one that cannot be opened.
    if (const int e = make_folder_for(path)) {
      FXString text;
      text.format(getstring(349), path.c_str(), std::strerror(e));
      throw LibraryError(e == EACCES || e == EROFS ? LibraryError::Kind::read_only : LibraryError::Kind::cannot_open,
                         text.text());
    }
  }
  backend.reset(new SqliteLibrary(path, create, stop));
  return backend.get();
}

std::vector<LibraryCatalogue> Library::catalogues() {
  LibraryBackend* b = open(false);
  return b ? b->catalogues() : std::vector<LibraryCatalogue>();
}

bool Library::find(const std::string& catalogue_path, LibraryCatalogue& out) {
  const std::string wanted = absolute_path(catalogue_path);
  // Exact comparison of absolute paths; every catalogue is loaded for it.
  for (LibraryCatalogue& c : catalogues()) {
    if (c.path == wanted) {
      out = std::move(c);
      return true;
    }
  }
  return false;
}

void Library::index(const std::vector<LibraryCatalogue>& todo, LibraryProgress* progress, LibraryReport& report,
                    bool again) {
  // Returning before open(true) means an empty list never creates a library file.
  if (todo.empty()) return;
  LibraryBackend& b = *open(true);
  ReadAhead reader(todo, b, read_hook);
  for (size_t i = 0; i < todo.size(); ++i) {
    const LibraryCatalogue& c = todo[i];
    if (progress) {
      // Returning here destroys reader, which cancels and joins the reading thread.
      if (progress->cancelled()) return;
      progress->reading(i, todo.size(), c.path);
    }
    std::unique_ptr<ReadJob> job = reader.take();
    if (job->missing) {
      b.set_missing(c.id);
      ++report.missing;
    } else if (!job->error.empty()) {
      b.set_failed(c.id, job->stamp, job->error);
      ++report.failed;
      report.problems.push_back({c.path, job->error});
    } else if (b.store(c.id, job->stamp, job->contents, *job->prepared, again)) {
      ++report.indexed;
    } else {
      ++report.unchanged;
    }
  }
  // A last call with count equal to total and an empty path tells the progress display that
  // reading is over.
  if (progress) progress->reading(todo.size(), todo.size(), std::string());
}

LibraryReport Library::add(const std::vector<std::string>& paths, LibraryProgress* progress) {
  LibraryReport report;
  std::vector<std::string> files;
  for (const std::string& p : paths)
    if (const int e = find_catalogue_files(p, files)) report.bad_paths.push_back({p, std::strerror(e)});
  LibraryBackend& b = *open(true);
  // A file the library knows by another path (a link, another mount) is
  // not added twice.
  std::vector<LibraryCatalogue> known = b.catalogues();
  // Device and inode pairs of the known catalogues that have a stamp.
  std::set<std::pair<int64_t, int64_t>> inodes;
  for (const LibraryCatalogue& c : known)
    if (c.has_stamp) inodes.insert({c.stamp.device, c.stamp.inode});
  std::set<std::string> known_paths;
  for (const LibraryCatalogue& c : known) known_paths.insert(c.path);
  std::vector<std::string> fresh;
  for (const std::string& f : files) {
    FileStamp s;
    // A file that cannot be stamped is still added; only a known path or a known device and inode
    // pair is skipped.
    if (known_paths.count(f) || (file_stamp(f, s) == 0 && inodes.count({s.device, s.inode}))) continue;
    fresh.push_back(f);
  }
  report.added = b.add_catalogues(fresh);
  const std::set<std::string> wanted(files.begin(), files.end());
  std::vector<LibraryCatalogue> todo;
  // Known catalogues among the found files are read too, unless they are already indexed and their
  // stamp has not changed.
  for (const LibraryCatalogue& c : b.catalogues()) {
    if (!wanted.count(c.path)) continue;
    FileStamp s;
    const int e = file_stamp(c.path, s);
    if (c.state == CatalogueState::pending || e != 0 || !c.has_stamp || s != c.stamp)
      todo.push_back(c);
    else
      ++report.unchanged;
  }
  index(todo, progress, report);
  return report;
}

LibraryReport Library::remove(const std::vector<std::string>& paths) {
  LibraryReport report;
  std::vector<std::string> unknown;
  std::vector<int64_t> ids;
  for (const LibraryCatalogue& c : matching(catalogues(), paths, &unknown)) ids.push_back(c.id);
  for (const std::string& p : unknown) report.bad_paths.push_back({p, getstring(358)});
  // ids is non-empty only when catalogues came from an open backend, so open(false) is not null
  // here.
  if (!ids.empty()) open(false)->remove_catalogues(ids);
  report.removed = ids.size();
  return report;
}

LibraryReport Library::refresh(LibraryProgress* progress, bool all) {
  LibraryReport report;
  LibraryBackend* b = open(false);
  // Without a library file, nothing is created and the report is empty.
  if (!b) return report;
  std::vector<LibraryCatalogue> todo;
  for (const LibraryCatalogue& c : b->catalogues()) {
    FileStamp s;
    const int e = file_stamp(c.path, s);
    if (is_absent(e)) {
      // A catalogue already marked missing is not counted again.
      if (c.state != CatalogueState::missing) {
        b->set_missing(c.id);
        ++report.missing;
      }
      continue;
    }
    // Same only when the stamp could be taken and matches the kept one.
    const bool same = e == 0 && c.has_stamp && s == c.stamp;
    // A catalogue marked missing whose file is back is read again, as is one still pending.
    if (all || !same || c.state == CatalogueState::pending || c.state == CatalogueState::missing) {
      todo.push_back(c);
    } else {
      // A file that failed and has not changed since fails again: it is
      // listed, not read.
      if (c.state == CatalogueState::failed) report.problems.push_back({c.path, c.error});
      ++report.unchanged;
    }
  }
  // A full refresh also passes again, so store is told to store even unchanged files.
  index(todo, progress, report, all);
  return report;
}

LibraryReport Library::rebuild(LibraryProgress* progress, std::string* kept_as) {
  try {
    // A library that opens gets a full refresh; no library at all gives an empty report.
    if (open(false)) return refresh(progress, true);
    return LibraryReport();
  } catch (const LibraryError& e) {
    // Only errors that call for a rebuild go on; any other is thrown again.
    if (!e.needs_rebuild()) throw;
  }
  // The damaged library is closed before its paths are read and the file is set aside.
  backend.reset();
  const std::vector<std::string> paths = SqliteLibrary::listed_paths(path);
  const std::string aside = SqliteLibrary::set_aside(path);
  if (kept_as) *kept_as = aside;
  LibraryBackend& b = *open(true);
  b.add_catalogues(paths);
  LibraryReport report;
  report.added = paths.size();
  // Indexes every catalogue of the new library; added is the number of paths taken over.
  index(b.catalogues(), progress, report);
  return report;
}

void Library::search(const LibraryQuery& query, LibraryHits& hits, const std::vector<std::string>& only,
                     std::vector<std::string>* unknown) {
  LibraryBackend* b = open(false);
  std::vector<LibraryCatalogue> all = b ? b->catalogues() : std::vector<LibraryCatalogue>();
  // Runs even without a library, so unknown then receives every path of only.
  if (!only.empty()) all = matching(all, only, unknown);
  // Without a library, hits is left as it was.
  if (b) b->search(all, query, hits);
}
