#include "threads/SaveXmlPAsyncOp.h"

#include "catalogue/CatalogueFormat.h"
#include "debug.h"
#include "i18n/i18n.h"

namespace fmt = catalogue_format;

namespace {
FXString start_tag(const char* name) { return FXString("<") + name + ">"; }
FXString end_tag(const char* name) { return FXString("</") + name + ">"; }
}  // namespace

SaveXmlPAsyncOp::SaveXmlPAsyncOp(gzFile fp, const BrandingTexts& texts) : fp(fp), texts(texts) {}

const char* SaveXmlPAsyncOp::get_name() { return getstring(77); }

bool SaveXmlPAsyncOp::run() {
  DBG_LOG("entering here...");
  const FXString pieces[17] = {
      FXString(fmt::XML_DECLARATION) + start_tag(fmt::EL_ROOT),
      start_tag(fmt::EL_MY),
      start_tag(fmt::EL_USER),
      name_encode(texts.user),
      end_tag(fmt::EL_USER) + start_tag(fmt::EL_DISK),
      name_encode(texts.disk),
      end_tag(fmt::EL_DISK) + start_tag(fmt::EL_COMMENTS),
      name_encode(texts.comments),
      end_tag(fmt::EL_COMMENTS) + start_tag(fmt::EL_CONTACT),
      name_encode(texts.contact),
      end_tag(fmt::EL_CONTACT) + end_tag(fmt::EL_MY) + start_tag(fmt::EL_BRANDING) + start_tag(fmt::EL_CAPTION),
      name_encode(texts.branding_caption),
      end_tag(fmt::EL_CAPTION) + start_tag(fmt::EL_STATUSLINE),
      name_encode(texts.branding_statusline_bootup),
      end_tag(fmt::EL_STATUSLINE) + start_tag(fmt::EL_WELCOME),
      name_encode(texts.branding_welcome_message),
      end_tag(fmt::EL_WELCOME) + end_tag(fmt::EL_BRANDING) + start_tag(fmt::EL_DATA),
  };
  const char* list[18];
  for (int i = 0; i < 17; ++i) list[i] = pieces[i].text();
  list[17] = nullptr;
  DBG_LOG("saving...");
  return save_fxstring_array(fp, list);
}
