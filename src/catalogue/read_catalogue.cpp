#include "catalogue/read_catalogue.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <new>

#include "async/JobProgress.h"
#include "catalogue/CatalogueReader.h"
#include "catalogue/GzipFeeder.h"
#include "catalogue/InflatingFeeder.h"
#include "catalogue/WriterFormReader.h"
#include "catalogue/limit_figures.h"
#include "debug.h"
#include "error_reason.h"
#include "i18n/i18n.h"

namespace {

// The descriptor of the file being read, closed when the read ends.
class OpenFile {
 public:
  explicit OpenFile(int fd) : fd(fd) {}
  ~OpenFile() {
    if (fd >= 0) close(fd);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int fd;
};

// False when the file cannot be opened. A directory is refused here: zlib
// opens one and fails only on the first read, which would call it a damaged
// file rather than one that cannot be opened.
// The reason goes to *os_error when it is given.
bool open_catalogue(const char* path, OpenFile& file, struct stat& st, bool& have_stat, int* os_error) {
  have_stat = stat(path, &st) == 0;
  if (have_stat && S_ISDIR(st.st_mode)) {
    if (os_error) *os_error = EISDIR;
    return false;
  }
  file.fd = open(path, O_RDONLY | O_CLOEXEC);
  if (file.fd < 0 && os_error) *os_error = errno;
  return file.fd >= 0;
}

// The fast way; true when the file was taken whole. A catalogue that does
// not fit into its memory is left to the general reader too, which runs
// out of it at the same entry and says so.
bool read_in_writer_form(int fd, uint64_t file_size, EntrySink& sink, BrandingTexts& texts,
                         const ReadLimits& limits, JobProgress* progress) {
  InflatingFeeder feeder(fd, file_size, progress);
  if (!feeder.start()) return false;
  WriterFormReader reader(sink, texts, limits);
  bool taken = true;
  try {
    InflatingFeeder::Piece piece;
    while (taken && feeder.next(piece)) taken = reader.feed(piece.bytes, piece.size);
    taken = taken && feeder.whole() && reader.finish();
  } catch (const std::bad_alloc&) {
    taken = false;
  }
  feeder.stop();
  return taken;
}

// The general way, from the start of the open file.
ReadFailure read_generally(int fd, EntrySink& sink, BrandingTexts& texts, const ReadLimits& limits,
                           JobProgress* progress) {
  // zlib closes the descriptor it is given; the caller's stays open.
  const int gz_fd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  gzFile file = gz_fd >= 0 ? gzdopen(gz_fd, "rb") : nullptr;
  if (!file) {
    if (gz_fd >= 0) close(gz_fd);
    return ReadFailure::cannot_open;
  }
  MarkupGuard guard(limits);
  GzipFeeder feeder;
  CatalogueReader::Stop stop = CatalogueReader::Stop::no;
  bool ok = feeder.start(file, progress, &guard);
  if (ok) {
    CatalogueReader reader(sink, texts, limits);
    ok = reader.parse(feeder.fd());
    stop = reader.stopped();
  }
  if (!feeder.finish()) ok = false;
  if (ok) {
    DBG_LOG("done");
    return ReadFailure::none;
  }
  DBG_LOG("mxmlSAXLoadFile fails");
  // A ceiling crossed explains the failure better than the truncated
  // document the parser saw after it.
  const MarkupGuard::Verdict verdict = guard.verdict();
  if (stop == CatalogueReader::Stop::out_of_memory) return ReadFailure::out_of_memory;
  if (stop == CatalogueReader::Stop::text_too_long || verdict == MarkupGuard::Verdict::unit_too_long)
    return ReadFailure::unit_too_long;
  if (verdict == MarkupGuard::Verdict::too_deep) return ReadFailure::too_deep;
  if (verdict == MarkupGuard::Verdict::document_too_large) return ReadFailure::too_large;
  return ReadFailure::damaged;
}

ReadFailure read_catalogue(const char* path, EntrySink& sink, BrandingTexts& texts, const ReadLimits& limits,
                           JobProgress* progress, bool fast, int* os_error) {
  struct stat st;
  bool have_stat = false;
  OpenFile file(-1);
  if (!open_catalogue(path, file, st, have_stat, os_error)) return ReadFailure::cannot_open;
  // The bytes read from the file measure the progress of the whole parse.
  if (progress && have_stat) progress->set_total(static_cast<uint64_t>(st.st_size));
  texts = BrandingTexts();
  DBG_LOG("Trying mxmlSAXLoadFile()...");
  // Only a file that can be read again from its start may be tried the fast way.
  if (fast && have_stat && S_ISREG(st.st_mode)) {
    if (read_in_writer_form(file.fd, static_cast<uint64_t>(st.st_size), sink, texts, limits, progress)) {
      DBG_LOG("done");
      return ReadFailure::none;
    }
    DBG_LOG("not in the writer's own form: the general parser reads it again");
    sink.restart();
    texts = BrandingTexts();
    if (progress) progress->set_done(0);
    if (lseek(file.fd, 0, SEEK_SET) != 0) return ReadFailure::damaged;
  }
  return read_generally(file.fd, sink, texts, limits, progress);
}

}  // namespace

ReadFailure read_catalogue_file(const char* path, EntrySink& sink, BrandingTexts& texts, const ReadLimits& limits,
                                JobProgress* progress, int* os_error) {
  return read_catalogue(path, sink, texts, limits, progress, true, os_error);
}

ReadFailure read_catalogue_generally(const char* path, EntrySink& sink, BrandingTexts& texts,
                                     const ReadLimits& limits, JobProgress* progress) {
  return read_catalogue(path, sink, texts, limits, progress, false, nullptr);
}

FXString read_failure_message(ReadFailure failure, const ReadLimits& limits) {
  FXString message;
  switch (failure) {
    case ReadFailure::none:
      break;
    case ReadFailure::cannot_open:
      message = getstring(83);
      break;
    case ReadFailure::damaged:
      message = getstring(84);
      break;
    case ReadFailure::out_of_memory:
      message = getstring(230);
      break;
    case ReadFailure::unit_too_long:
      message.format(getstring(231), bytes_figure(limits.max_unit).text());
      break;
    case ReadFailure::too_deep:
      message.format(getstring(232), count_figure(limits.max_depth).text());
      break;
    case ReadFailure::too_large:
      message.format(getstring(233), bytes_figure(limits.max_document).text());
      break;
  }
  return message;
}

FXString read_failure_report(ReadFailure failure, const FXString& path, int os_error, const ReadLimits& limits) {
  const FXString message = read_failure_message(failure, limits);
  if (failure == ReadFailure::cannot_open && os_error) return with_reason(message, path, error_reason(os_error));
  if (failure == ReadFailure::damaged) return with_reason(message, path, getstring(393));
  return message;
}
