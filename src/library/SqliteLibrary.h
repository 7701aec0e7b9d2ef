#ifndef VANTIS_LIBRARY_SQLITE_LIBRARY_H
#define VANTIS_LIBRARY_SQLITE_LIBRARY_H

// The library in one SQLite file (docs/library.md has the schema): the
// catalogues, and for each of them its entries in blocks (BlockReader.h),
// its directories, and the trigram lists of its names and comments
// (TrigramPostings.h). Rows of a catalogue have keys that begin with the
// catalogue's id (id * 2^32 + number), so each catalogue's rows lie together
// and go in one range.

#include <atomic>
#include <string>
#include <vector>

#include "library/LibraryBackend.h"
#include "library/SqliteDb.h"

class SqliteLibrary : public LibraryBackend {
 public:
  // "VTLB" in PRAGMA application_id marks a library file; PRAGMA
  // user_version is the layout's version.
  static constexpr int64_t APPLICATION_ID = 0x56544C42;
  static constexpr int64_t SCHEMA_VERSION = 1;

  // Opens the library file at path. With create, a file that is not there
  // (or is empty) becomes a new library; without it, such a file is an empty
  // library that is not written. Throws LibraryError for a file that is not
  // a library, is damaged or is newer, or cannot be opened. stop ends a wait
  // for another program's lock.
  SqliteLibrary(const std::string& path, bool create, const std::atomic<bool>* stop = nullptr);

  std::vector<LibraryCatalogue> catalogues() override;
  size_t add_catalogues(const std::vector<std::string>& paths) override;
  void remove_catalogues(const std::vector<int64_t>& ids) override;
  void set_missing(int64_t id) override;
  void set_failed(int64_t id, const FileStamp& stamp, const std::string& error) override;
  std::unique_ptr<Prepared> prepare(const CatalogueContents& contents) const override;
  bool store(int64_t id, const FileStamp& stamp, const CatalogueContents& contents, const Prepared& index,
             bool again = false) override;
  void search(const std::vector<LibraryCatalogue>& catalogues, const LibraryQuery& query,
              LibraryHits& hits) override;

  SqliteDb& database() { return db; }

  // The catalogue paths a library file lists, read without any of the
  // checks that refuse a damaged file; empty when not even they can be read.
  static std::vector<std::string> listed_paths(const std::string& file);
  // Renames the library file, with its log and shared memory (left behind,
  // they would be read as a new library's), to file.damaged, or
  // file.damaged-1 and so on when that is taken; the new name. Throws
  // LibraryError when it cannot.
  static std::string set_aside(const std::string& file);

 private:
  void open_schema(bool create);
  void create_schema();
  void delete_index(int64_t id);

  SqliteDb db;
  // A file with no library in it yet, opened without create.
  bool empty = false;
};

#endif
