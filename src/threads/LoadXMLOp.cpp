#include "threads/LoadXMLOp.h"

#include <sys/stat.h>
#include <zlib.h>

#include "catalogue/CatalogueReader.h"
#include "catalogue/GzipFeeder.h"
#include "catalogue/limit_figures.h"
#include "debug.h"
#include "i18n/i18n.h"
#include "widgets/CustomFXTreeList.h"

LoadXMLOp::LoadXMLOp(const FXString& fname, CustomFXTreeList* target, BrandingTexts* texts, const ReadLimits& limits)
    : fname(fname), target(target), texts(texts), limits(limits) {}

LoadXMLOp::~LoadXMLOp() {}

const char* LoadXMLOp::get_name() { return getstring(81); }

bool LoadXMLOp::run() {
  // zlib opens a directory and fails only on the first read, which would
  // call it a damaged file rather than one that cannot be opened.
  struct stat st;
  const bool have_stat = stat(fname.text(), &st) == 0;
  const bool is_directory = have_stat && S_ISDIR(st.st_mode);
  gzFile file = is_directory ? nullptr : gzopen(fname.text(), "rb");
  if (!file) {
    last_error = getstring(83);
    return false;
  }
  // The compressed bytes read measure the progress of the whole parse.
  if (have_stat) progress.set_total(static_cast<uint64_t>(st.st_size));
  *texts = BrandingTexts();
  target->clearItems(FALSE);
  DBG_LOG("Trying mxmlSAXLoadFile()...");
  MarkupGuard guard(limits);
  GzipFeeder feeder;
  CatalogueReader::Stop stop = CatalogueReader::Stop::no;
  bool ok = feeder.start(file, &progress, &guard);
  if (ok) {
    CatalogueReader reader(*target, *texts, limits);
    ok = reader.parse(feeder.fd());
    stop = reader.stopped();
  }
  if (!feeder.finish()) ok = false;
  if (ok) {
    DBG_LOG("done");
    return true;
  }
  DBG_LOG("mxmlSAXLoadFile fails");
  // A ceiling crossed explains the failure better than the truncated
  // document the parser saw after it.
  const MarkupGuard::Verdict verdict = guard.verdict();
  if (stop == CatalogueReader::Stop::out_of_memory) {
    last_error = getstring(230);
  } else if (stop == CatalogueReader::Stop::text_too_long || verdict == MarkupGuard::Verdict::unit_too_long) {
    last_error.format(getstring(231), bytes_figure(limits.max_unit).text());
  } else if (verdict == MarkupGuard::Verdict::too_deep) {
    last_error.format(getstring(232), count_figure(limits.max_depth).text());
  } else if (verdict == MarkupGuard::Verdict::document_too_large) {
    last_error.format(getstring(233), bytes_figure(limits.max_document).text());
  } else {
    last_error = getstring(84);
  }
  return false;
}
