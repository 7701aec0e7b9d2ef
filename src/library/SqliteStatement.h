#ifndef VANTIS_LIBRARY_SQLITE_STATEMENT_H
#define VANTIS_LIBRARY_SQLITE_STATEMENT_H

// One prepared SQLite statement, finalized with its owner. Values are bound
// as parameters, never pasted into the SQL text. A failed step throws
// LibraryError through the database's error translation (SqliteDb).

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <string>

class SqliteDb;

class SqliteStatement {
 public:
  SqliteStatement(SqliteDb& db, const char* sql);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  // Parameters count from 1, as in SQLite.
  SqliteStatement& bind(int index, int64_t value);
  SqliteStatement& bind(int index, const std::string& blob);
  // The bytes must stay valid until the statement is reset.
  SqliteStatement& bind_blob(int index, const void* bytes, size_t n);
  SqliteStatement& bind_null(int index);
  // UTF-8 text, for columns SQLite compares as text.
  SqliteStatement& bind_text(int index, const std::string& text);

  // Runs a statement that returns one number and resets it; 0 when there
  // is no row.
  int64_t single();

  // True while a row is there; false when the statement is done.
  bool step();
  // Runs a statement that returns no rows, then resets it.
  void run();
  // Ready to run again; bindings are kept until rebound.
  void reset();

  int64_t integer(int column) const;
  bool is_null(int column) const;
  // The column's bytes (valid until the next step or reset) and its length.
  const char* bytes(int column, size_t& n) const;
  std::string text(int column) const;

 private:
  SqliteDb& db;
  sqlite3_stmt* stmt = nullptr;
};

#endif
