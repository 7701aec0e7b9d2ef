#include "library/SqliteTransaction.h"

#include "library/SqliteDb.h"

SqliteTransaction::SqliteTransaction(SqliteDb& db_, bool write) : db(db_) {
  db.exec(write ? "BEGIN IMMEDIATE" : "BEGIN");
}

SqliteTransaction::~SqliteTransaction() {
  // A rollback that fails leaves SQLite to roll back when the connection
  // closes or the next one opens: nothing of the transaction stays either way.
  if (open) sqlite3_exec(db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqliteTransaction::commit() {
  db.exec("COMMIT");
  open = false;
}
