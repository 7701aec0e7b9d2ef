#include "catalogue/read_catalogue.h"

#include <sys/stat.h>
#include <zlib.h>

#include <cerrno>

#include "async/JobProgress.h"
#include "catalogue/CatalogueReader.h"
#include "catalogue/GzipFeeder.h"
#include "catalogue/limit_figures.h"
#include "debug.h"
#include "error_reason.h"
#include "i18n/i18n.h"

ReadFailure read_catalogue_file(const char* path, EntrySink& sink, BrandingTexts& texts, const ReadLimits& limits,
                                JobProgress* progress, int* os_error) {
  // zlib opens a directory and fails only on the first read, which would
  // call it a damaged file rather than one that cannot be opened.
  struct stat st;
  const bool have_stat = stat(path, &st) == 0;
  const bool is_directory = have_stat && S_ISDIR(st.st_mode);
  errno = 0;
  gzFile file = is_directory ? nullptr : gzopen(path, "rb");
  if (!file) {
    if (os_error) *os_error = is_directory ? EISDIR : errno ? errno : ENOMEM;
    return ReadFailure::cannot_open;
  }
  // The compressed bytes read measure the progress of the whole parse.
  if (progress && have_stat) progress->set_total(static_cast<uint64_t>(st.st_size));
  texts = BrandingTexts();
  DBG_LOG("Trying mxmlSAXLoadFile()...");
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
  if (failure == ReadFailure::damaged) return with_reason(message, path, getstring(1905));
  return message;
}
