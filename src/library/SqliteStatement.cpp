/*
 * Wraps one prepared SQLite statement. The constructor prepares the SQL, the bind methods set its
 * parameters, step, single and run execute it, and the column readers read the row that step has
 * just produced. Every SQLite result other than a row or done goes to the database's fail, so
 * callers learn of failure only through it.
 */
#include "library/SqliteStatement.h"

#include <climits>

#include "library/SqliteDb.h"

SqliteStatement::SqliteStatement(SqliteDb& db_, const char* sql) : db(db_) {
  const int rc = sqlite3_prepare_v2(db.handle(), sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) db.fail(rc);
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(stmt); }

SqliteStatement& SqliteStatement::bind(int index, int64_t value) {
  const int rc = sqlite3_bind_int64(stmt, index, value);
  if (rc != SQLITE_OK) db.fail(rc);
  return *this;
}

SqliteStatement& SqliteStatement::bind(int index, const std::string& blob) {
  return bind_blob(index, blob.data(), blob.size());
}

// SQLITE_STATIC makes SQLite use the caller's pointer without copying it, which is why the header
// asks the bytes to outlive the binding. The empty literal gives a non-null pointer when n is
// zero.
SqliteStatement& SqliteStatement::bind_blob(int index, const void* bytes, size_t n) {
  // A zero-length blob is still a blob, not NULL.
  const int rc = sqlite3_bind_blob64(stmt, index, n ? bytes : "", n, SQLITE_STATIC);
  if (rc != SQLITE_OK) db.fail(rc);
  return *this;
}

SqliteStatement& SqliteStatement::bind_null(int index) {
  const int rc = sqlite3_bind_null(stmt, index);
  if (rc != SQLITE_OK) db.fail(rc);
  return *this;
}

SqliteStatement& SqliteStatement::bind_text(int index, const std::string& text) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so the string may go away as soon as the call
  // returns.
  const int rc = sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  if (rc != SQLITE_OK) db.fail(rc);
  return *this;
}

// Meant for a query that returns one number, such as a count. It steps once, reads column 0 and
// resets, so the statement is ready to run again.
int64_t SqliteStatement::single() {
  const int64_t value = step() ? integer(0) : 0;
  reset();
  return value;
}

bool SqliteStatement::step() {
  const int rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // The statement is reset before fail is called, so it is not left half-run for its next use.
  sqlite3_reset(stmt);
  db.fail(rc);
}

void SqliteStatement::run() {
  while (step()) {
  }
  reset();
}

void SqliteStatement::reset() { sqlite3_reset(stmt); }

int64_t SqliteStatement::integer(int column) const { return sqlite3_column_int64(stmt, column); }

bool SqliteStatement::is_null(int column) const { return sqlite3_column_type(stmt, column) == SQLITE_NULL; }

const char* SqliteStatement::bytes(int column, size_t& n) const {
  const void* p = sqlite3_column_blob(stmt, column);
  n = static_cast<size_t>(sqlite3_column_bytes(stmt, column));
  // sqlite3_column_blob gives null for an empty or NULL value. Callers get an empty string
  // instead, with n at 0, and never a null pointer.
  return p ? static_cast<const char*>(p) : "";
}

std::string SqliteStatement::text(int column) const {
  size_t n = 0;
  const char* p = bytes(column, n);
  return std::string(p, n);
}
