#include "threads/SaveXmlEAsyncOp.h"

#include "catalogue/catalogue_tags.h"
#include "debug.h"
#include "i18n/i18n.h"

SaveXmlEAsyncOp::SaveXmlEAsyncOp(gzFile fp) : fp(fp) {}

const char* SaveXmlEAsyncOp::get_name() { return getstring(79); }

bool SaveXmlEAsyncOp::run() {
  const std::string trailer = document_tail();
  if (!write_bytes(fp, trailer.data(), trailer.size())) {
    DBG_LOG("not written ok");
    return false;
  }
  return true;
}
