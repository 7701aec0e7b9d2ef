/*
 * Keeps the list of catalogues and each catalogue's index in one SQLite file. Opening checks the
 * file's application id, layout version and tables, and creates them in a new file. An empty file
 * opened without create becomes an empty library: catalogues() gives no catalogues and search
 * finds nothing. Indexing takes two steps. prepare builds a catalogue's blocks, directory paths
 * and trigram lists from its contents, then store replaces the catalogue's rows with them in one
 * transaction, unless the stamp shows the index is current.
 */
#include "library/SqliteLibrary.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "i18n/i18n.h"
#include "library/BlockReader.h"
#include "library/SqliteSearch.h"
#include "library/SqliteStatement.h"
#include "library/SqliteTransaction.h"
#include "library/TrigramPostings.h"

namespace {

// The rows of blocks, dirs and grams have no catalogue column; the upper 32 bits of their key hold
// the catalogue's id.
const char* const SCHEMA[] = {
    "CREATE TABLE catalogues("
    " id INTEGER PRIMARY KEY,"
    " path BLOB NOT NULL UNIQUE,"
    " state INTEGER NOT NULL DEFAULT 0,"
    " error TEXT NOT NULL DEFAULT '',"
    " device INTEGER, inode INTEGER, size INTEGER, mtime INTEGER,"
    " indexed INTEGER NOT NULL DEFAULT 0,"
    " dirs INTEGER NOT NULL DEFAULT 0, files INTEGER NOT NULL DEFAULT 0, bytes INTEGER NOT NULL DEFAULT 0,"
    " user BLOB NOT NULL DEFAULT '', disk BLOB NOT NULL DEFAULT '',"
    " source_path BLOB, source_host BLOB, fs_uuid BLOB, fs_label BLOB,"
    " fs_total INTEGER, fs_free INTEGER, scan_time INTEGER)",
    "CREATE TABLE blocks(key INTEGER PRIMARY KEY, entries BLOB NOT NULL)",
    "CREATE TABLE dirs(key INTEGER PRIMARY KEY, parent INTEGER NOT NULL, name BLOB NOT NULL, path BLOB)",
    "CREATE TABLE grams(key INTEGER PRIMARY KEY, count INTEGER NOT NULL, postings BLOB NOT NULL)",
};

const char* const TABLES[] = {"catalogues", "blocks", "dirs", "grams"};

std::string message(int id, const std::string& file) {
  FXString text;
  text.format(getstring(id), file.c_str());
  return text.text();
}

// The message for a library that cannot be used as it is, followed by the rebuild instructions
// (string 353).
LibraryError rebuild_error(LibraryError::Kind kind, int id, const std::string& file) {
  return LibraryError(kind, message(id, file) + "\n" + getstring(353));
}

// The key range of catalogue id: for id 3, from 12884901888 (3 << 32) through 17179869183, with
// entry, directory or trigram numbers in the low 32 bits.
int64_t first_key(int64_t id) { return id << 32; }
int64_t last_key(int64_t id) { return (id << 32) | 0xFFFFFFFFll; }

void bind_text_or_null(SqliteStatement& s, int index, const FXString& text) {
  if (text.empty())
    s.bind_null(index);
  else
    s.bind_blob(index, text.text(), static_cast<size_t>(text.length()));
}

FXString column_text(const SqliteStatement& s, int column) {
  size_t n = 0;
  const char* p = s.bytes(column, n);
  return FXString(p, static_cast<FXint>(n));
}

// A directory's whole path is kept when it is no longer than this: a result
// then needs one look-up for its path, and a tree nested deep costs no
// more than its names.
const size_t KEPT_PATH = 1024;

class SqlitePrepared : public LibraryBackend::Prepared {
 public:
  std::vector<EncodedBlock> blocks;
  std::vector<TrigramList> grams;
  // By directory number (0: the top level, empty): the whole path, or empty
  // when it is longer than KEPT_PATH.
  std::vector<std::string> dir_paths;
};

// Directories are numbered from 1 in the order they appear among the entries, as store numbers
// them. A directory's parent must come before it so that paths[e.dir] exists. For a top-level a
// holding b, paths[1] is "a" and paths[2] is "a/b".
std::vector<std::string> directory_paths(const CatalogueContents& c) {
  std::vector<std::string> paths(1);
  paths.reserve(c.dirs + 1);
  for (const IndexedEntry& e : c.entries) {
    if (!e.is_dir()) continue;
    const std::string& parent = paths[e.dir];
    std::string path;
    // A child of a directory whose path was not kept gets no path either, since there is no parent
    // path to build on.
    if (e.dir == 0 || !parent.empty()) {
      path = parent;
      if (e.dir) path.push_back('/');
      path.append(c.name(e), e.name_len);
      if (path.size() > KEPT_PATH || path.empty()) path.clear();
    }
    paths.push_back(std::move(path));
  }
  return paths;
}

}  // namespace

SqliteLibrary::SqliteLibrary(const std::string& path, bool create, const std::atomic<bool>* stop)
    : db(path, create, stop) {
  db.exec("PRAGMA synchronous=NORMAL");
  db.exec("PRAGMA cache_size=-8192");
  // After a large catalogue's transaction the log is cut back once it has
  // been copied into the library.
  db.exec("PRAGMA journal_size_limit=67108864");
  open_schema(create);
}

void SqliteLibrary::open_schema(bool create) {
  // All three read zero from a file SQLite has just created or that holds nothing.
  const int64_t application = SqliteStatement(db, "PRAGMA application_id").single();
  const int64_t layout = SqliteStatement(db, "PRAGMA user_version").single();
  const int64_t count = SqliteStatement(db, "SELECT count(*) FROM sqlite_master").single();
  if (application == 0 && layout == 0 && count == 0) {
    if (create)
      create_schema();
    else
      empty = true;
    return;
  }
  if (application != APPLICATION_ID) throw rebuild_error(LibraryError::Kind::foreign, 350, db.path());
  // A layout older than SCHEMA_VERSION passes this check, and the loop below refuses it as damaged
  // at the first table.
  if (layout > SCHEMA_VERSION) throw rebuild_error(LibraryError::Kind::newer, 351, db.path());
  SqliteStatement tables(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?");
  for (const char* table : TABLES)
    if (layout != SCHEMA_VERSION || tables.bind_text(1, table).single() != 1)
      throw rebuild_error(LibraryError::Kind::damaged, 352, db.path());
  // A library whose making was cut short before the log was switched on.
  if (create) {
    SqliteStatement mode(db, "PRAGMA journal_mode");
    const bool logged = mode.step() && mode.text(0) == "wal";
    mode.reset();
    if (!logged) db.exec("PRAGMA journal_mode=WAL");
  }
}

void SqliteLibrary::create_schema() {
  {
    SqliteTransaction t(db);
    // Another program may have made it between the look and the lock.
    if (SqliteStatement(db, "SELECT count(*) FROM sqlite_master").single() == 0) {
      for (const char* sql : SCHEMA) db.exec(sql);
      // Pragmas take no parameters; these numbers are the program's own.
      const std::string settings = "PRAGMA application_id=" + std::to_string(APPLICATION_ID) +
                                   "; PRAGMA user_version=" + std::to_string(SCHEMA_VERSION);
      db.exec(settings.c_str());
    }
    // The transaction ends before the mode changes, because SQLite does not switch to WAL inside a
    // transaction.
    t.commit();
  }
  // The log lets the viewer search while vantis-cat indexes; the setting
  // stays with the file.
  db.exec("PRAGMA journal_mode=WAL");
}

std::vector<LibraryCatalogue> SqliteLibrary::catalogues() {
  std::vector<LibraryCatalogue> out;
  if (empty) return out;
  SqliteStatement s(db,
                    "SELECT id, path, state, error, device, inode, size, mtime, indexed, dirs, files, bytes, user, "
                    "disk, source_path, source_host, fs_uuid, fs_label, fs_total, fs_free, scan_time "
                    "FROM catalogues ORDER BY path");
  while (s.step()) {
    LibraryCatalogue c;
    c.id = s.integer(0);
    c.path = s.text(1);
    const int64_t state = s.integer(2);
    c.state = state >= 0 && state <= 3 ? static_cast<CatalogueState>(state) : CatalogueState::failed;
    c.error = s.text(3);
    // The stamp counts as known when its device column is not NULL; set_failed and store write all
    // four stamp columns together.
    c.has_stamp = !s.is_null(4);
    c.stamp.device = s.integer(4);
    c.stamp.inode = s.integer(5);
    c.stamp.size = s.integer(6);
    c.stamp.mtime_ns = s.integer(7);
    c.indexed_at = s.integer(8);
    c.dirs = static_cast<uint64_t>(s.integer(9));
    c.files = static_cast<uint64_t>(s.integer(10));
    c.bytes = static_cast<uint64_t>(s.integer(11));
    c.user = s.text(12);
    c.disk = s.text(13);
    // store leaves all source columns NULL when the source is unknown, and both space columns NULL
    // when only the space is unknown; scan_time and fs_total tell which case applies.
    c.source.known = !s.is_null(20);
    c.source.path = column_text(s, 14);
    c.source.host = column_text(s, 15);
    c.source.fs_uuid = column_text(s, 16);
    c.source.fs_label = column_text(s, 17);
    c.source.space_known = !s.is_null(18);
    c.source.total_bytes = static_cast<uint64_t>(s.integer(18));
    c.source.free_bytes = static_cast<uint64_t>(s.integer(19));
    c.source.scan_time = s.integer(20);
    out.push_back(std::move(c));
  }
  return out;
}

size_t SqliteLibrary::add_catalogues(const std::vector<std::string>& paths) {
  SqliteTransaction t(db);
  SqliteStatement insert(db, "INSERT OR IGNORE INTO catalogues(path) VALUES (?)");
  size_t added = 0;
  for (const std::string& path : paths) {
    insert.bind(1, path).run();
    // INSERT OR IGNORE changes no row for a path already listed, so added counts only new paths,
    // and a path given twice counts once.
    added += static_cast<size_t>(sqlite3_changes(db.handle()));
  }
  t.commit();
  return added;
}

// Deletes every block, directory and trigram row in the catalogue's key range. It is called inside
// the transactions of remove_catalogues and store.
void SqliteLibrary::delete_index(int64_t id) {
  for (const char* sql : {"DELETE FROM blocks WHERE key BETWEEN ? AND ?", "DELETE FROM dirs WHERE key BETWEEN ? AND ?",
                          "DELETE FROM grams WHERE key BETWEEN ? AND ?"}) {
    SqliteStatement s(db, sql);
    s.bind(1, first_key(id)).bind(2, last_key(id)).run();
  }
}

void SqliteLibrary::remove_catalogues(const std::vector<int64_t>& ids) {
  if (empty || ids.empty()) return;
  SqliteTransaction t(db);
  SqliteStatement remove(db, "DELETE FROM catalogues WHERE id = ?");
  for (int64_t id : ids) {
    // Each catalogue's index rows and its catalogue row go in the same transaction.
    delete_index(id);
    remove.bind(1, id).run();
  }
  t.commit();
}

void SqliteLibrary::set_missing(int64_t id) {
  SqliteStatement s(db, "UPDATE catalogues SET state = 2 WHERE id = ?");
  s.bind(1, id).run();
}

void SqliteLibrary::set_failed(int64_t id, const FileStamp& stamp, const std::string& error) {
  SqliteStatement s(db,
                    "UPDATE catalogues SET state = 3, error = ?, device = ?, inode = ?, size = ?, mtime = ? "
                    "WHERE id = ?");
  s.bind_text(1, error).bind(2, stamp.device).bind(3, stamp.inode).bind(4, stamp.size).bind(5, stamp.mtime_ns);
  s.bind(6, id).run();
}

// Reads only contents and never the database, so a catalogue can be encoded before store opens its
// transaction.
std::unique_ptr<LibraryBackend::Prepared> SqliteLibrary::prepare(const CatalogueContents& contents) const {
  std::unique_ptr<SqlitePrepared> p(new SqlitePrepared);
  p->blocks = encode_entry_blocks(contents);
  p->dir_paths = directory_paths(contents);
  TrigramPostings postings;
  p->grams = postings.build(contents);
  return std::unique_ptr<Prepared>(p.release());
}

bool SqliteLibrary::store(int64_t id, const FileStamp& stamp, const CatalogueContents& contents,
                          const Prepared& index, bool again) {
  // index must be what prepare made from these same contents, because dir_paths is read by the
  // same directory numbers.
  const SqlitePrepared& prepared = static_cast<const SqlitePrepared&>(index);
  SqliteTransaction t(db);
  SqliteStatement look(db, "SELECT state, device, inode, size, mtime FROM catalogues WHERE id = ?");
  look.bind(1, id);
  // A catalogue removed since it was listed is not stored; the transaction ends without a commit.
  if (!look.step()) return false;
  const FileStamp current{look.integer(1), look.integer(2), look.integer(3), look.integer(4)};
  // An index already made from a file with this very stamp is kept, unless again asks for it to be
  // rebuilt.
  if (!again && look.integer(0) == static_cast<int64_t>(CatalogueState::indexed) && current == stamp) return false;
  look.reset();

  delete_index(id);
  SqliteStatement block(db, "INSERT INTO blocks(key, entries) VALUES (?, ?)");
  // A block's key is the catalogue's range plus the number of the block's first entry, which lets
  // SqliteSearch find the block that holds an entry number.
  for (const EncodedBlock& b : prepared.blocks) block.bind(1, first_key(id) | b.first_entry).bind(2, b.bytes).run();
  SqliteStatement dir(db, "INSERT INTO dirs(key, parent, name, path) VALUES (?, ?, ?, ?)");
  uint32_t number = 0;
  for (const IndexedEntry& e : contents.entries) {
    if (!e.is_dir()) continue;
    // Numbering starts at 1 and follows the same walk over the entries as directory_paths, so
    // prepared.dir_paths[number] is this directory's path.
    dir.bind(1, first_key(id) | ++number).bind(2, e.dir).bind_blob(3, contents.name(e), e.name_len);
    const std::string& path = prepared.dir_paths[number];
    if (path.empty())
      dir.bind_null(4);
    else
      dir.bind(4, path);
    dir.run();
  }
  SqliteStatement gram(db, "INSERT INTO grams(key, count, postings) VALUES (?, ?, ?)");
  for (const TrigramList& g : prepared.grams) gram.bind(1, first_key(id) | g.key).bind(2, g.count).bind(3, g.postings).run();

  SqliteStatement update(db,
                         "UPDATE catalogues SET state = 1, error = '', device = ?, inode = ?, size = ?, mtime = ?, "
                         "indexed = ?, dirs = ?, files = ?, bytes = ?, user = ?, disk = ?, source_path = ?, "
                         "source_host = ?, fs_uuid = ?, fs_label = ?, fs_total = ?, fs_free = ?, scan_time = ? "
                         "WHERE id = ?");
  update.bind(1, stamp.device).bind(2, stamp.inode).bind(3, stamp.size).bind(4, stamp.mtime_ns);
  update.bind(5, static_cast<int64_t>(std::time(nullptr)));
  update.bind(6, static_cast<int64_t>(contents.dirs)).bind(7, static_cast<int64_t>(contents.files));
  update.bind(8, static_cast<int64_t>(contents.bytes)).bind(9, contents.user).bind(10, contents.disk);
  const CatalogueSource& src = contents.source;
  if (src.known) {
    bind_text_or_null(update, 11, src.path);
    bind_text_or_null(update, 12, src.host);
    bind_text_or_null(update, 13, src.fs_uuid);
    bind_text_or_null(update, 14, src.fs_label);
    if (src.space_known) {
      update.bind(15, static_cast<int64_t>(src.total_bytes)).bind(16, static_cast<int64_t>(src.free_bytes));
    } else {
      update.bind_null(15).bind_null(16);
    }
    update.bind(17, src.scan_time);
  } else {
    // An unknown source leaves all seven source columns NULL.
    for (int i = 11; i <= 17; ++i) update.bind_null(i);
  }
  // The deletion, the new rows and the update commit together, so a reader sees either the old
  // index or the new one.
  update.bind(18, id).run();
  t.commit();
  return true;
}

void SqliteLibrary::search(const std::vector<LibraryCatalogue>& catalogues, const LibraryQuery& query,
                           LibraryHits& hits) {
  // Nothing is searched in an empty library or without a valid matcher.
  if (empty || !query.matcher || !query.matcher->valid()) return;
  SqliteTransaction reading(db, false);
  SqliteSearch search(db, query, hits);
  for (const LibraryCatalogue& c : catalogues)
    if (!search.catalogue(c)) break;
}

std::vector<std::string> SqliteLibrary::listed_paths(const std::string& file) {
  std::vector<std::string> paths;
  sqlite3* raw = nullptr;
  // The raw API opens the file read-only, without SqliteDb's checks or busy handler; on any
  // failure, the paths read so far are returned.
  if (sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(raw, "SELECT path FROM catalogues", -1, &s, nullptr) == SQLITE_OK) {
      while (sqlite3_step(s) == SQLITE_ROW) {
        const char* p = static_cast<const char*>(sqlite3_column_blob(s, 0));
        const int n = sqlite3_column_bytes(s, 0);
        // Only absolute paths are kept; NULL, empty and relative ones are skipped.
        if (p && n > 0 && p[0] == '/') paths.emplace_back(p, static_cast<size_t>(n));
      }
    }
    sqlite3_finalize(s);
  }
  // The handle is closed even when opening failed, because SQLite may return one in that case;
  // closing a null handle does nothing.
  sqlite3_close(raw);
  return paths;
}

std::string SqliteLibrary::set_aside(const std::string& file) {
  std::string aside;
  for (int n = 0;; ++n) {
    // For lib.db, when lib.db.damaged is taken, the next name tried is lib.db.damaged-1.
    aside = file + ".damaged" + (n ? "-" + std::to_string(n) : std::string());
    struct stat st;
    // A name counts as free only when stat reports that it does not exist; any other failure moves
    // on to the next number.
    if (stat(aside.c_str(), &st) != 0 && errno == ENOENT) break;
  }
  // A failed rename of the log or shared memory, as when they do not exist, is ignored; only the
  // library file's rename decides success.
  for (const char* suffix : {"-wal", "-shm"}) std::rename((file + suffix).c_str(), (aside + suffix).c_str());
  if (std::rename(file.c_str(), aside.c_str()) != 0) {
    FXString text;
    text.format(getstring(349), file.c_str(), std::strerror(errno));
    throw LibraryError(LibraryError::Kind::cannot_open, text.text());
  }
  return aside;
}
