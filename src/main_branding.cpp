// Renaming the catalogue's top directory, editing its branding texts, and
// showing them.

#include "MessageEditorWindow.h"
#include "OwnerDataWindow.h"
#include "TextEntryWindow.h"
#include "branding.h"
#include "debug.h"
#include "i18n/i18n.h"
#include "main.h"
#include "vantis.h"
#include "widgets/BrandingPanel.h"
#include "widgets/CustomFXTreeList.h"
#include "widgets/SizeMapView.h"
#include "window_title.h"

namespace {
// Asks for one line of text in the Branding menu's manner; true and text
// replaced when the user accepted.
bool edit_line(FXWindow* owner, int prompt, FXString& text) {
  TextEntryWindow dialog(owner);
  dialog.set_title(getstring(26));
  dialog.set_message(getstring(prompt));
  dialog.set_default_text(text);
  if (!dialog.execute(PLACEMENT_OWNER)) return false;
  text = dialog.get_text();
  return true;
}
}  // namespace

long MainWindow::on_change_header_title(FXObject*, FXSelector, void*) {
  // Without a current item there is nothing to rename; returning 1 still marks the message as
  // handled.
  CustomFXTreeItem* item = tree->getCurrentItem();
  if (!item) return 1;
  while (item->getParent()) item = item->getParent();
  // item is now the top-level item above the current one. When its data is not a directory record,
  // dir is null and only the tree label changes.
  vn_dir* dir = as_dir(item->getData());

  TextEntryWindow dialog(this);
  dialog.set_title(getstring(11));
  dialog.set_message(getstring(102));
  // For a directory the dialog starts from the record's name rather than the label, because
  // record_label builds the label from the record.
  dialog.set_default_text(dir ? FXString(dir->name.text()) : item->getText());
  if (!dialog.execute(PLACEMENT_OWNER)) return 1;

  FXString text = dialog.get_text();
  DBG_LOG("top directory renamed to `%s`", log_escape(text.text()).c_str());
  if (dir) {
    // The new name is kept in the tree's store, then the label is rebuilt from the record so that
    // label and record agree.
    dir->name = tree->get_store().text(text);
    tree->setItemText(item, record_label(dir));
  } else {
    tree->setItemText(item, text);
  }
  size_map->redraw();
  // The unsaved-changes mark reaches the title on the next GUI update.
  dirty = true;
  return 1;
}

//
// Branding texts
//

long MainWindow::on_menu_edit_welcome_msg(FXObject*, FXSelector, void*) {
  MessageEditorWindow dialog(this);
  dialog.set_title(getstring(75));
  dialog.set_default_text(branding_welcome_message);
  // Cancelling leaves both the message and the dirty flag untouched.
  if (!dialog.execute(PLACEMENT_OWNER)) return 1;
  branding_welcome_message = dialog.get_text();
  branding_edited();
  return 1;
}

long MainWindow::on_menu_edit_caption(FXObject*, FXSelector, void*) {
  if (edit_line(this, 204, branding_caption)) branding_edited();
  return 1;
}

long MainWindow::on_menu_edit_statusbar(FXObject*, FXSelector, void*) {
  if (edit_line(this, 205, branding_statusline_bootup)) branding_edited();
  return 1;
}

long MainWindow::on_menu_edit_user(FXObject*, FXSelector, void*) {
  OwnerDataWindow dialog(this);
  dialog.set_title(getstring(26));
  dialog.set_default_texts(current_branding());
  if (!dialog.execute(PLACEMENT_OWNER)) return 1;
  // get_texts writes into a copy of the current texts, so any field it leaves alone keeps its
  // value.
  BrandingTexts texts = current_branding();
  dialog.get_texts(texts);
  set_current_branding(texts);
  branding_edited();
  return 1;
}

void MainWindow::branding_edited() {
  DBG_LOG("branding texts edited");
  // The flag must be set before show_catalogue_texts, because current_title puts the
  // unsaved-changes mark into the title it sets.
  dirty = true;
  show_catalogue_texts();
}

void MainWindow::show_catalogue_texts() {
  branding_banner->set_disk_name(disk);
  branding_banner->set_user_name(user);
  branding_banner->update_header();
  setTitle(current_title());
  // An empty status-line text falls back to the idle text the bar had before a catalogue replaced
  // it.
  sbar->getStatusLine()->setNormalText(branding_statusline_bootup.empty() ? usual_status_text
                                                                          : branding_statusline_bootup);
}

FXString MainWindow::current_title() const {
  // With an empty caption, string 13 takes its place, so the title is never left without a caption
  // part.
  return window_title(branding_caption.empty() ? FXString(getstring(13)) : branding_caption, catalogue_file, dirty);
}
