#include "threads/LoadXMLOp.h"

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
  gzFile file = gzopen(fname.text(), "rb");
  if (!file) {
    last_error = getstring(83);
    return false;
  }
  *texts = BrandingTexts();
  target->clearItems(FALSE);
  DBG_LOG("Trying mxmlSAXLoadFile()...");
  GzipFeeder feeder;
  bool ok = feeder.start(file);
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
