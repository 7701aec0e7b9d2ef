#ifndef VANTIS_LIBRARY_SQLITE_TRANSACTION_H
#define VANTIS_LIBRARY_SQLITE_TRANSACTION_H

class SqliteDb;

// An immediate transaction: it takes the write lock at once, so two writers
// never both read and then collide. Committed by commit(); rolled back when
// it is destroyed first, by an exception for instance. A reading one (write
// false) sees one state of the library from its first statement to its
// end, and spares each statement the locking of a transaction of its own.
class SqliteTransaction {
 public:
  explicit SqliteTransaction(SqliteDb& db, bool write = true);
  ~SqliteTransaction();
  SqliteTransaction(const SqliteTransaction&) = delete;
  SqliteTransaction& operator=(const SqliteTransaction&) = delete;
  void commit();

 private:
  SqliteDb& db;
  bool open = true;
};

#endif
