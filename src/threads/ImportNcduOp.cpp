/*
 * Import job. It opens the export file read-only and refuses a file that cannot be opened, or a
 * directory, with string 304. It then passes the descriptor to import_ncdu_export, which builds
 * into target through a CatalogueBuilder with directory totals on and reports the bytes read as
 * progress. The File guard closes the descriptor on every return, the out-of-memory one included.
 */
#include "threads/ImportNcduOp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "catalogue/CatalogueBuilder.h"
#include "debug.h"
#include "i18n/i18n.h"

namespace {
// Closes the file when the job ends, however it ends.
struct File {
  int fd;
  ~File() {
    // A failed open leaves fd at -1, which is skipped.
    if (fd >= 0) close(fd);
  }
};
}  // namespace

ImportNcduOp::ImportNcduOp(const FXString& path, CustomFXTreeList* target, ImportCounts* counts)
    : path(path), target(target), counts(counts) {}

const char* ImportNcduOp::get_name() { return getstring(282); }

bool ImportNcduOp::run() {
  File file{open(path.text(), O_RDONLY | O_CLOEXEC)};
  struct stat st;
  int err = 0;
  // errno is read right after the failing call, before anything else can change it.
  if (file.fd < 0 || fstat(file.fd, &st) != 0)
    err = errno;
  else if (S_ISDIR(st.st_mode))
    err = EISDIR;
  if (err) {
    last_error.format(getstring(304), std::strerror(err));
    return false;
  }
  // Only a regular file has a size to use as the total; for any other kind of file no total is set
  // here.
  if (S_ISREG(st.st_mode)) progress.set_total(static_cast<uint64_t>(st.st_size));
  CatalogueBuilder::Options options;
  options.total_sizes = true;
  try {
    CatalogueBuilder builder(*target, options);
    const bool ok = import_ncdu_export(file.fd, builder, *counts, last_error, nullptr,
                                       [this](uint64_t read) { progress.set_done(read); });
    // The path is escaped before logging, since a file name may hold any bytes.
    if (!ok) DBG_LOG("import of %s failed: %s", log_escape(path.text()).c_str(), last_error.text());
    return ok;
  } catch (const std::bad_alloc&) {
    last_error = getstring(230);
    return false;
  }
}
