#include "threads/LoadXMLDecodeOp.h"

#include "catalogue/catalogue_values.h"
#include "debug.h"
#include "i18n/i18n.h"
#include "tree_callbacks/DecodeBase64TreeFunction.h"
#include "tree_callbacks/TreeCallback.h"
#include "widgets/CustomFXTreeList.h"

LoadXMLDecodeOp::LoadXMLDecodeOp(CustomFXTreeList* target, BrandingTexts* texts) : target(target), texts(texts) {}

LoadXMLDecodeOp::~LoadXMLDecodeOp() {}

const char* LoadXMLDecodeOp::get_name() { return getstring(82); }

bool LoadXMLDecodeOp::run() {
  decode_static();
  decode_tree();
  return true;
}

void LoadXMLDecodeOp::decode_static() {
  BrandingTexts& t = *texts;
  DBG_LOG("decoding user from `%s`", log_escape(t.user.text()).c_str());
  t.user = name_decode(t.user);
  DBG_LOG("user decoded to `%s`", log_escape(t.user.text()).c_str());
  DBG_LOG("decoding disk from `%s`", log_escape(t.disk.text()).c_str());
  t.disk = name_decode(t.disk);
  DBG_LOG("disk decoded to `%s`", log_escape(t.disk.text()).c_str());
  t.comments = name_decode(t.comments);
  t.contact = name_decode(t.contact);
  t.branding_welcome_message = name_decode(t.branding_welcome_message);
  t.branding_statusline_bootup = name_decode(t.branding_statusline_bootup);
  t.branding_caption = name_decode(t.branding_caption);
  t.branding_welcome_message.substitute("\\n", "\n");
}

void LoadXMLDecodeOp::decode_tree() {
  DecodeBase64TreeFunction fn;
  TreeCallback(*target).invoke(fn);
}
