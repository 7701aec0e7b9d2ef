#ifndef VANTIS_LIBRARY_SQLITE_DB_H
#define VANTIS_LIBRARY_SQLITE_DB_H

// One SQLite connection, closed with its owner, with the library's settings:
// write-ahead log, so that readers go on while one writer writes, and a busy
// handler that waits for another program's transaction as long as it lasts
// instead of failing with "database is locked". Use it on one thread at a
// time.
//
// Every SQLite failure becomes a LibraryError whose message names the file
// and what the user can do (strings 349 to 357).

#include <sqlite3.h>

#include <atomic>
#include <string>

#include "library/LibraryError.h"

class SqliteDb {
 public:
  // Opens path, creating it when create is set; throws LibraryError.
  // stop, when given, ends a wait for another program's lock (the wait then
  // fails as busy): the viewer's windows may give up a search.
  SqliteDb(const std::string& path, bool create, const std::atomic<bool>* stop = nullptr);
  ~SqliteDb();
  SqliteDb(const SqliteDb&) = delete;
  SqliteDb& operator=(const SqliteDb&) = delete;

  sqlite3* handle() const { return db; }
  const std::string& path() const { return file; }

  // Runs SQL without parameters (settings, the schema).
  void exec(const char* sql);
  // The error for SQLite's result code rc, with the connection's message.
  LibraryError error(int rc) const;
  [[noreturn]] void fail(int rc) const;

 private:
  static int on_busy(void* self, int attempts);

  sqlite3* db = nullptr;
  std::string file;
  const std::atomic<bool>* stop;
};

#endif
