#include "threads/SaveXmlEAsyncOp.h"

#include "catalogue/CatalogueFormat.h"
#include "debug.h"
#include "i18n/i18n.h"

namespace fmt = catalogue_format;

SaveXmlEAsyncOp::SaveXmlEAsyncOp(gzFile fp) : fp(fp) {}

const char* SaveXmlEAsyncOp::get_name() { return getstring(79); }

bool SaveXmlEAsyncOp::run() {
  FXString trailer = FXString("</") + fmt::EL_DATA + "></" + fmt::EL_ROOT + ">";
  if (!write_bytes(fp, trailer.text(), static_cast<size_t>(trailer.length()))) {
    DBG_LOG("not written ok");
    return false;
  }
  return true;
}
