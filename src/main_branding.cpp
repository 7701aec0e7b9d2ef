// Renaming the catalogue's top directory.

#include "TextEntryWindow.h"
#include "debug.h"
#include "i18n/i18n.h"
#include "main.h"
#include "vantis.h"
#include "widgets/CustomFXTreeList.h"

long MainWindow::on_change_header_title(FXObject*, FXSelector, void*) {
  CustomFXTreeItem* item = tree->getCurrentItem();
  if (!item) return 1;
  while (item->getParent()) item = item->getParent();
  vn_dir* dir = as_dir(item->getData());

  TextEntryWindow dialog(this);
  dialog.set_title(getstring(11));
  dialog.set_message(getstring(102));
  dialog.set_default_text(dir ? FXString(dir->name.text()) : item->getText());
  if (!dialog.execute(PLACEMENT_OWNER)) return 1;

  FXString text = dialog.get_text();
  DBG_LOG("top directory renamed to `%s`", log_escape(text.text()).c_str());
  if (dir) {
    dir->name = tree->get_store().text(text);
    tree->setItemText(item, record_label(dir));
  } else {
    tree->setItemText(item, text);
  }
  dirty = true;
  return 1;
}
