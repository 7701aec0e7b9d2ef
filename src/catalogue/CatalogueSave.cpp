#include "catalogue/CatalogueSave.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include "async/ThreadQueue.h"
#include "compress/ParallelGzipWriter.h"
#include "debug.h"
#include "error_reason.h"
#include "i18n/i18n.h"
#include "threads/SaveXml1AsyncOp.h"
#include "threads/SaveXmlEAsyncOp.h"
#include "threads/SaveXmlPAsyncOp.h"

namespace {

// The kernel's own limit on links followed while resolving one path.
const int MAX_LINK_HOPS = 40;
const int MAX_NAME_TRIES = 100;

std::string directory_of(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string base_of(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file that writing to path changes: symbolic links are followed as
// open() follows them, a dangling last link included, so the link stays and
// the file it names is replaced. exists tells whether that file is there;
// st then describes it.
bool resolve_target(const std::string& path, std::string& out, bool& exists, struct stat& st) {
  std::string p = path;
  for (int hop = 0; hop <= MAX_LINK_HOPS; ++hop) {
    if (lstat(p.c_str(), &st) != 0) {
      if (errno != ENOENT) return false;
      exists = false;
      out = p;
      return true;
    }
    if (!S_ISLNK(st.st_mode)) {
      exists = true;
      out = p;
      return true;
    }
    char link[PATH_MAX];
    ssize_t n = readlink(p.c_str(), link, sizeof link);
    if (n < 0) return false;
    if (static_cast<size_t>(n) == sizeof link) {
      errno = ENAMETOOLONG;
      return false;
    }
    std::string next(link, static_cast<size_t>(n));
    p = next[0] == '/' ? next : directory_of(p) + "/" + next;
  }
  errno = ELOOP;
  return false;
}

// A name that no other save picks at the same moment; O_EXCL settles the rest.
std::string temporary_name(const std::string& target) {
  static std::atomic<unsigned> counter{0};
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  unsigned long long v = static_cast<unsigned long long>(now.tv_nsec) ^
                         (static_cast<unsigned long long>(getpid()) << 32) ^
                         (static_cast<unsigned long long>(counter.fetch_add(1)) * 0x9E3779B97F4A7C15ull);
  const char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  char suffix[7];
  for (int i = 0; i < 6; ++i) {
    suffix[i] = digits[v % 36];
    v /= 36;
  }
  suffix[6] = '\0';
  return directory_of(target) + "/." + base_of(target) + "." + suffix + ".tmp";
}

// The directory entry of a rename reaches the disk only with its directory.
void sync_directory(const std::string& dir) {
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return;
  if (fsync(dfd) != 0) DBG_LOG("cannot flush directory %s: %s", log_escape(dir.c_str()).c_str(), std::strerror(errno));
  ::close(dfd);
}

}  // namespace

CatalogueSave::CatalogueSave() {}

CatalogueSave::~CatalogueSave() { discard(); }

bool CatalogueSave::open(const FXString& path, Stream stream) {
  discard();
  failure_errno = 0;
  std::string given = path.text();
  if (given.empty() || base_of(given).empty()) {
    DBG_LOG("not a file name: `%s`", log_escape(given.c_str()).c_str());
    failure_errno = EISDIR;
    return false;
  }
  std::string target;
  struct stat st;
  if (!resolve_target(given, target, replaces_file, st)) {
    failure_errno = errno;
    DBG_LOG("cannot resolve %s: %s", log_escape(given.c_str()).c_str(), std::strerror(errno));
    return false;
  }
  if (replaces_file) {
    if (!S_ISREG(st.st_mode)) {
      DBG_LOG("not a regular file: %s", log_escape(target.c_str()).c_str());
      failure_errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
      return false;
    }
    if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
      failure_errno = errno;
      DBG_LOG("not writable: %s: %s", log_escape(target.c_str()).c_str(), std::strerror(errno));
      return false;
    }
    target_mode = st.st_mode & 07777;
    target_uid = st.st_uid;
    target_gid = st.st_gid;
  }
  // A new file gets the default mode through the umask; a replacement stays
  // private until it takes the mode of the file it replaces.
  mode_t create_mode = replaces_file ? 0600 : 0666;
  std::string temp;
  for (int i = 0; i < MAX_NAME_TRIES && fd < 0; ++i) {
    temp = temporary_name(target);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, create_mode);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    failure_errno = errno;
    DBG_LOG("cannot create a file beside %s: %s", log_escape(target.c_str()).c_str(), std::strerror(errno));
    return false;
  }
  temp_path = temp.c_str();
  target_path = target.c_str();
  if (stream == Stream::raw) {
    DBG_LOG("writing %s through %s", log_escape(target.c_str()).c_str(), log_escape(temp.c_str()).c_str());
    return true;
  }
  gzip.reset(new ParallelGzipWriter(fd));
  DBG_LOG("writing %s through %s", log_escape(target.c_str()).c_str(), log_escape(temp.c_str()).c_str());
  return true;
}

void CatalogueSave::add_jobs(ThreadQueue& q, CustomFXTreeList* tree, const BrandingTexts& texts) {
  DBG_ASSERT(gzip != nullptr);
  q.add(new SaveXmlPAsyncOp(gzip.get(), texts));
  q.add(new SaveXml1AsyncOp(gzip.get(), tree));
  q.add(new SaveXmlEAsyncOp(gzip.get()));
}

bool CatalogueSave::finish(bool jobs_succeeded) {
  if (fd < 0) return false;
  bool ok = jobs_succeeded;
  if (gzip) {
    // After a failed job nothing more is compressed or written.
    if (ok && !gzip->finish()) {
      DBG_LOG("the compressed stream could not be completed");
      failure_errno = gzip->write_error();
      ok = false;
    }
    gzip.reset();
  }
  if (ok && replaces_file) {
    // Only a privileged process may give a file away; the mode is applied
    // afterwards because a change of owner drops the set-id bits.
    if (fchown(fd, target_uid, target_gid) != 0) DBG_LOG("owner not kept: %s", std::strerror(errno));
    if (fchmod(fd, target_mode) != 0) {
      failure_errno = errno;
      DBG_LOG("cannot set the mode: %s", std::strerror(errno));
      ok = false;
    }
  }
  if (ok && fsync(fd) != 0) {
    failure_errno = errno;
    DBG_LOG("cannot flush %s: %s", log_escape(temp_path.text()).c_str(), std::strerror(errno));
    ok = false;
  }
  if (::close(fd) != 0) {
    if (ok) failure_errno = errno;
    ok = false;
  }
  fd = -1;
  if (ok && rename(temp_path.text(), target_path.text()) != 0) {
    failure_errno = errno;
    DBG_LOG("cannot rename over %s: %s", log_escape(target_path.text()).c_str(), std::strerror(errno));
    ok = false;
  }
  if (!ok) {
    DBG_LOG("save not completed; %s left as it was", log_escape(target_path.text()).c_str());
    discard();
    return false;
  }
  temp_path = FXString();
  sync_directory(directory_of(target_path.text()));
  return true;
}

void CatalogueSave::discard() {
  gzip.reset();
  if (fd >= 0) ::close(fd);
  fd = -1;
  if (!temp_path.empty()) unlink(temp_path.text());
  temp_path = FXString();
}

FXString save_failure_report(const CatalogueSave& save, const FXString& path) {
  if (!save.error()) return getstring(55);
  return with_reason(getstring(55), path, error_reason(save.error()));
}
