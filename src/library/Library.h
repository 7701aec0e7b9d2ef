#ifndef VANTIS_LIBRARY_LIBRARY_H
#define VANTIS_LIBRARY_LIBRARY_H

// The library of catalogues: the catalogue files Vantis knows and an index
// of their entries that answers searches without loading any catalogue.
// The catalogue files stay the only true copy: the index is made from them
// by the same reader that loads a catalogue (read_catalogue_file, into a
// CatalogueIndexer) and can be made again from them at any time.
//
// This class decides what to index and when: a catalogue is read again
// when its file changed (device, inode, size, modification time), marked
// missing when it vanished (it stays searchable: the drive may be
// unplugged), and listed with its error when it cannot be read, which never
// stops the others. While one file is stored, the next is read on a second
// thread. The database is behind LibraryBackend.
//
// Operations that meet a failure of the library file itself throw
// LibraryError; what they completed before stays. One object is used on one
// thread at a time; any number of objects, threads and processes may use one
// library file at once.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "library/LibraryBackend.h"

// What an operation did, and the catalogues or paths it could not take.
struct LibraryReport {
  struct Problem {
    std::string path;
    std::string message;
  };
  size_t added = 0, removed = 0, indexed = 0, unchanged = 0, missing = 0, failed = 0;
  // Catalogues that could not be indexed (this time or, unchanged since, before).
  std::vector<Problem> problems;
  // Paths given that could not be read, or name no catalogue of the library.
  std::vector<Problem> bad_paths;
};

// Told before each catalogue file is read and stored, on the thread of the
// operation; asked between files whether to go on.
class LibraryProgress {
 public:
  virtual ~LibraryProgress() = default;
  // done catalogues of total are through; path is read next.
  virtual void reading(size_t done, size_t total, const std::string& path) = 0;
  virtual bool cancelled() { return false; }
};

class Library {
 public:
  // The library in file (absolute or not); nothing is opened yet. stop ends
  // waits for another program's lock.
  explicit Library(const std::string& file, const std::atomic<bool>* stop = nullptr);
  ~Library();

  const std::string& file() const { return path; }
  // Whether the library file is there: without one, the library is empty.
  bool exists() const;

  std::vector<LibraryCatalogue> catalogues();

  // Adds catalogue files, and the *.vantis files below folders, and indexes
  // those that are new or changed. A path that cannot be read is a bad
  // path; a catalogue that is in the library already is not added again.
  LibraryReport add(const std::vector<std::string>& paths, LibraryProgress* progress = nullptr);
  // Removes the catalogues with these paths, or below these folders, with
  // their index; the files are not touched. A path that names no catalogue
  // of the library is a bad path.
  LibraryReport remove(const std::vector<std::string>& paths);
  // Indexes the catalogues that changed or were never indexed (all of them
  // with all set) and marks those that vanished.
  LibraryReport refresh(LibraryProgress* progress = nullptr, bool all = false);
  // Makes the index again from the catalogue files. A library file that
  // cannot be used (damaged, another program's, a newer Vantis's) is
  // renamed aside (kept_as receives its new name) and a new one is made
  // with the catalogues it still lists, when it lists any readably.
  LibraryReport rebuild(LibraryProgress* progress = nullptr, std::string* kept_as = nullptr);

  // Searches the catalogues, or those with these paths or below these
  // folders; unknown receives the paths that name none.
  void search(const LibraryQuery& query, LibraryHits& hits, const std::vector<std::string>& only = {},
              std::vector<std::string>* unknown = nullptr);

  // The catalogue with this path, if the library has it.
  bool find(const std::string& catalogue_path, LibraryCatalogue& out);

  // Called on the reading thread once a file's version is noted and before
  // it is read: the seam where tests replace a file while it is indexed.
  using ReadHook = std::function<void(const std::string& path)>;
  void set_read_hook(ReadHook hook) { read_hook = std::move(hook); }

 private:
  LibraryBackend* open(bool create);
  // Reads and stores the catalogues of todo; again stores even an index of
  // the version already there.
  void index(const std::vector<LibraryCatalogue>& todo, LibraryProgress* progress, LibraryReport& report,
             bool again = false);

  std::string path;
  const std::atomic<bool>* stop;
  std::unique_ptr<LibraryBackend> backend;
  ReadHook read_hook;
};

#endif
