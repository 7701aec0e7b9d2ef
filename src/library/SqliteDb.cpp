#include "library/SqliteDb.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "i18n/i18n.h"

namespace {

std::string message(int id, const std::string& file, const char* detail = nullptr) {
  FXString text;
  if (detail)
    text.format(getstring(id), file.c_str(), detail);
  else
    text.format(getstring(id), file.c_str());
  return text.text();
}

// Whether a failed write of the library (or its log) may be for want of
// room. SQLite does not keep the system's reason for a failed write of the
// log, so the folder's free space and the process's file-size limit tell.
bool no_room_for(const std::string& file) {
  const size_t slash = file.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
  struct statvfs fs;
  if (statvfs(folder.c_str(), &fs) == 0 && static_cast<uint64_t>(fs.f_bavail) * fs.f_frsize < (16u << 20))
    return true;
  rlimit limit;
  if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return false;
  for (const char* suffix : {"", "-wal"}) {
    struct stat st;
    if (stat((file + suffix).c_str(), &st) == 0 && static_cast<rlim_t>(st.st_size) + (64u << 10) >= limit.rlim_cur)
      return true;
  }
  return false;
}

// The instructions that follow every message of a library to rebuild.
std::string with_rebuild_hint(const std::string& text) { return text + "\n" + getstring(353); }

}  // namespace

SqliteDb::SqliteDb(const std::string& path, bool create, const std::atomic<bool>* stop_)
    : file(path), stop(stop_) {
  const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
  const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    const LibraryError e = error(rc);
    sqlite3_close(db);
    db = nullptr;
    throw e;
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_handler(db, &SqliteDb::on_busy, this);
}

SqliteDb::~SqliteDb() { sqlite3_close_v2(db); }

void SqliteDb::exec(const char* sql) {
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) fail(rc);
}

// Another program holds the lock for one transaction, one catalogue's index
// at most: waiting is always right, and short sleeps keep the wait close to
// the moment the lock is free.
int SqliteDb::on_busy(void* self, int attempts) {
  const SqliteDb* owner = static_cast<const SqliteDb*>(self);
  if (owner->stop && owner->stop->load(std::memory_order_relaxed)) return 0;
  std::this_thread::sleep_for(std::chrono::milliseconds(attempts < 10 ? 1 : attempts < 50 ? 5 : 20));
  return 1;
}

LibraryError SqliteDb::error(int rc) const {
  using Kind = LibraryError::Kind;
  const int system = db ? sqlite3_system_errno(db) : 0;
  const char* detail = system ? std::strerror(system) : db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
      return LibraryError(Kind::foreign, with_rebuild_hint(message(350, file)));
    case SQLITE_CORRUPT:
      return LibraryError(Kind::damaged, with_rebuild_hint(message(352, file)));
    case SQLITE_FULL:
      return LibraryError(Kind::full, message(354, file));
    case SQLITE_READONLY:
      return LibraryError(Kind::read_only, message(355, file));
    case SQLITE_CANTOPEN:
      if (system == EACCES || system == EROFS || system == EPERM)
        return LibraryError(Kind::read_only, message(355, file));
      return LibraryError(Kind::cannot_open, message(349, file, detail));
    case SQLITE_IOERR:
      if (system == ENOSPC || system == EFBIG || system == EDQUOT) return LibraryError(Kind::full, message(354, file));
      if (system == EROFS) return LibraryError(Kind::read_only, message(355, file));
      if (no_room_for(file)) return LibraryError(Kind::full, message(354, file));
      return LibraryError(Kind::other, message(356, file, detail));
    default:
      return LibraryError(Kind::other, message(356, file, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
  }
}

void SqliteDb::fail(int rc) const { throw error(rc); }
