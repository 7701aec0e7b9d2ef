#include "threads/LoadXMLOp.h"

#include <sys/stat.h>
#include <zlib.h>

#include <cstdio>

#include "catalogue/CatalogueReader.h"
#include "catalogue/GzipFeeder.h"
#include "debug.h"
#include "i18n/i18n.h"
#include "widgets/CustomFXTreeList.h"

namespace {
// A ceiling in bytes as the messages show it: "16 MB", "11,7 GB".
FXString bytes_figure(uint64_t bytes) {
  static const char* const UNITS[] = {"B", "KB", "MB", "GB", "TB"};
  int unit = 0;
  double value = static_cast<double>(bytes);
  while (value >= 1024 && unit < 4) {
    value /= 1024;
    ++unit;
  }
  char text[32];
  if (value == static_cast<double>(static_cast<uint64_t>(value))) {
    std::snprintf(text, sizeof text, "%llu %s", static_cast<unsigned long long>(value), UNITS[unit]);
  } else {
    std::snprintf(text, sizeof text, "%.1f %s", value, UNITS[unit]);
    for (char* c = text; *c; ++c)
      if (*c == '.') *c = ',';
  }
  return text;
}

// Digits in groups of three, as Lithuanian writes large counts.
FXString count_figure(uint64_t n) {
  FXString digits = FXStringVal(static_cast<FXulong>(n), 10);
  FXString out;
  const FXint len = digits.length();
  for (FXint i = 0; i < len; ++i) {
    if (i && (len - i) % 3 == 0) out.append(' ');
    out.append(digits[i]);
  }
  return out;
}
}  // namespace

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
