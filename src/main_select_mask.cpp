// Selecting the listed files whose names match a mask or an expression.

#include "SelectMaskEditorWindow.h"
#include "catalogue/name_mask.h"
#include "debug.h"
#include "i18n/i18n.h"
#include "main.h"
#include "vantis.h"

// An invalid pattern is reported and the same dialog comes back with it, all
// selected, and with the type that was chosen.
long MainWindow::on_file_list_select_mask(FXObject*, FXSelector, void*) {
  SelectMaskEditorWindow dialog(this);
  for (;;) {
    if (!dialog.execute(PLACEMENT_OWNER)) return 1;
    PatternType type = dialog.get_selected_type() == 1 ? PatternType::MASK : PatternType::REGEX;
    NameMatcher matcher;
    bool valid = matcher.compile(dialog.get_mask(), type);
    DBG_LOG("mask: %s", log_escape(matcher.expression().text()).c_str());
    if (valid) {
      file_list_select_by_mask(matcher, true);
      return 1;
    }
    FXMessageBox::error(this, MBOX_OK, getstring(1), "%s", getstring(101));
  }
}

// Rows are changed directly, without notification, so the tree does not
// follow each of them.
void MainWindow::file_list_select_by_mask(const NameMatcher& matcher, bool select) {
  DBG_LOG("doing mask search");
  for (FXint row = 0; row < file_list->getNumItems(); ++row) {
    vn_file* file = as_file(file_list->getItemData(row));
    if (!file) continue;
    if (matcher.matches(file->name.text())) {
      DBG_LOG("%s: yep", log_escape(file->name.text()).c_str());
      file_list->getItem(row)->setSelected(select);
    } else {
      DBG_LOG("%s: nope", log_escape(file->name.text()).c_str());
    }
  }
  file_list->update();
}
