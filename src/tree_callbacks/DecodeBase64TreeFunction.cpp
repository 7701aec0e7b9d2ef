#include "tree_callbacks/DecodeBase64TreeFunction.h"

#include "catalogue/CatalogueBuilder.h"
#include "catalogue/catalogue_values.h"
#include "debug.h"
#include "vantis.h"

DecodeBase64TreeFunction::~DecodeBase64TreeFunction() {}

bool DecodeBase64TreeFunction::process_branch(CustomFXTreeItem& item) {
  decode(item);
  return true;
}

bool DecodeBase64TreeFunction::process_leaf(CustomFXTreeItem& item) {
  decode(item);
  return true;
}

void DecodeBase64TreeFunction::decode(CustomFXTreeItem& item) {
  vn_text* name;
  vn_text* comment;
  if (!record_texts(item.getData(), name, comment)) {
    // Not one of the parser's entries: only its label can hold Base64.
    FXString decoded = name_decode(item.getText());
    DBG_LOG("cur_name -> decoded: %s -> %s", log_escape(item.getText().text()).c_str(),
            log_escape(decoded.text()).c_str());
    item.setText(decoded);
    return;
  }
  // The parser left the label empty and the encoded name in the record.
  // The encoded name is gone once decoded in place; keep it for the log line.
  EscapedText encoded(log_enabled() ? name->text() : nullptr);
  decode_in_place(*name);
  decode_in_place(*comment);
  DBG_LOG("cur_name -> decoded: %s -> %s", encoded.c_str(), log_escape(name->text()).c_str());
  CatalogueBuilder::label(item);
}
