// Comments on entries: editing one from the tree or the list, and the
// listing of them all.

#include "CommentWindow.h"
#include "CommentsWindow.h"
#include "main.h"
#include "vantis.h"
#include "widgets/CustomFXTreeList.h"

long MainWindow::on_menu_show_comment(FXObject*, FXSelector, void*) {
  CustomFXTreeItem* item = tree->getCurrentItem();
  if (item) edit_comment(item->getData(), item);
  file_list->recalc();
  file_list->update();
  tree->recalc();
  tree->update();
  return 1;
}

// The entry is offered only while exactly one row is selected, and that row
// is the one edited: the current row can be another one (a ctrl-click that
// deselected it).
long MainWindow::on_file_list_show_comment(FXObject*, FXSelector, void*) {
  FXint selected = -1;
  for (FXint row = 0; row < file_list->getNumItems(); ++row) {
    if (!file_list->isItemSelected(row)) continue;
    if (selected >= 0) {
      selected = -1;
      break;
    }
    selected = row;
  }
  if (selected >= 0) {
    void* record = file_list->getItemData(selected);
    edit_comment(record, find_listed_child(record));
  }
  file_list->recalc();
  file_list->update();
  tree->recalc();
  tree->update();
  return 1;
}

long MainWindow::on_menu_show_comments(FXObject*, FXSelector, void*) {
  CommentsWindow window(this, tree);
  window.execute(PLACEMENT_OWNER);
  return 1;
}

// The comment is kept exactly as typed, several lines and blanks included;
// accepting an unchanged text still counts as a change.
void MainWindow::edit_comment(void* record, CustomFXTreeItem* item) {
  vn_file* file = as_file(record);
  vn_dir* dir = as_dir(record);
  if (!file && !dir) return;
  vn_text& comment = file ? file->comment : dir->comment;
  CommentWindow dialog(this, FXString(comment.text()));
  if (!dialog.execute(PLACEMENT_OWNER)) return;
  comment = tree->get_store().text(dialog.get_comment());
  if (item) tree->setItemText(item, record_label(record));
  dirty = true;
  refresh_row_text(record);
}
