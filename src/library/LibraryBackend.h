#ifndef VANTIS_LIBRARY_LIBRARY_BACKEND_H
#define VANTIS_LIBRARY_LIBRARY_BACKEND_H

// Where the library keeps its catalogues and their index: the one seam
// between the library's logic (Library: which files to index, when, and what
// to tell the user) and a database. SqliteLibrary is the embedded one; a
// server that a team shares would be another class behind the same
// interface (docs/library.md shows how its tables and queries map onto
// PostgreSQL).
//
// Every operation either completes or throws LibraryError with nothing
// changed; store() is one transaction per catalogue, so a process killed
// halfway leaves each catalogue's previous index in place. One object is
// used on one thread at a time; several objects, in several threads or
// processes, may use one library at once.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "library/CatalogueContents.h"
#include "library/LibraryCatalogue.h"
#include "library/LibraryHit.h"
#include "library/LibraryQuery.h"

class LibraryBackend {
 public:
  // A catalogue's index in the back end's own form, made from its contents
  // without touching the library (any thread), so that the next file can be
  // read and prepared while the last one is stored.
  class Prepared {
   public:
    virtual ~Prepared() = default;
  };

  virtual ~LibraryBackend() = default;

  // Every catalogue, in byte order of the paths.
  virtual std::vector<LibraryCatalogue> catalogues() = 0;
  // Adds the paths that are not in the library yet, pending; returns how
  // many were new.
  virtual size_t add_catalogues(const std::vector<std::string>& paths) = 0;
  // Removes catalogues with their index.
  virtual void remove_catalogues(const std::vector<int64_t>& ids) = 0;
  virtual void set_missing(int64_t id) = 0;
  // The version stamp of the file failed to index, with the user's message;
  // the catalogue's last index stays.
  virtual void set_failed(int64_t id, const FileStamp& stamp, const std::string& error) = 0;

  virtual std::unique_ptr<Prepared> prepare(const CatalogueContents& contents) const = 0;
  // Replaces the catalogue's index with the prepared one, made from contents
  // of the file version stamp, in one transaction. False when the catalogue
  // has left the library, or (unless again is set) holds the index of that
  // version already: another program indexed it meanwhile.
  virtual bool store(int64_t id, const FileStamp& stamp, const CatalogueContents& contents, const Prepared& index,
                     bool again = false) = 0;

  // Searches the given catalogues (their ids and paths as catalogues()
  // returned them), in that order, each in document order. Entries of
  // catalogues that were never indexed are not there to find.
  virtual void search(const std::vector<LibraryCatalogue>& catalogues, const LibraryQuery& query,
                      LibraryHits& hits) = 0;
};

#endif
