#include "threads/LoadXMLOp.h"

#include <sys/stat.h>
#include <zlib.h>

#include "catalogue/CatalogueReader.h"
#include "catalogue/GzipFeeder.h"
#include "debug.h"
#include "i18n/i18n.h"
#include "widgets/CustomFXTreeList.h"

LoadXMLOp::LoadXMLOp(const FXString& fname, CustomFXTreeList* target, BrandingTexts* texts)
    : fname(fname), target(target), texts(texts) {}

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
  GzipFeeder feeder;
  bool ok = feeder.start(file, &progress);
  if (ok) {
    CatalogueReader reader(*target, *texts);
    ok = reader.parse(feeder.fd());
  }
  if (!feeder.finish()) ok = false;
  if (!ok) {
    DBG_LOG("mxmlSAXLoadFile fails");
    last_error = getstring(84);
    return false;
  }
  DBG_LOG("done");
  return true;
}
