// Marking from the tree and from the file list, and the tree's context menu.

#include "catalogue/marking.h"
#include "debug.h"
#include "i18n/i18n.h"
#include "main.h"
#include "vantis.h"
#include "widgets/CustomFXTreeList.h"

namespace {

// Fills pane with the entries for item; false when the item is neither a
// file nor a directory and gets no menu.
bool fill_tree_context_menu(FXMenuPane* pane, FXObject* target, CustomFXTreeItem* item) {
  void* data = item->getData();
  if (as_file(data)) {
    new FXMenuCommand(pane, getstring(44), NULL, target, MainWindow::ID_TOGGLE);
    new FXMenuCommand(pane, getstring(45), NULL, target, MainWindow::ID_SHOW_COMMENT);
    return true;
  }
  if (!as_dir(data)) return false;
  if (!item->getParent()) {
    new FXMenuCommand(pane, getstring(103), NULL, target, MainWindow::ID_CHANGE_HEADER_TITLE);
    new FXMenuSeparator(pane);
  }
  new FXMenuCommand(pane, getstring(46), NULL, target, MainWindow::ID_SELECT_ALL_INSIDE);
  new FXMenuCommand(pane, getstring(47), NULL, target, MainWindow::ID_DESELECT_ALL_INSIDE);
  new FXMenuCommand(pane, getstring(45), NULL, target, MainWindow::ID_SHOW_COMMENT);
  return true;
}

}  // namespace

long MainWindow::on_list_doubleclick(FXObject*, FXSelector, void*) {
  toggle_current_item();
  return 1;
}

long MainWindow::on_right_down(FXObject*, FXSelector, void* ptr) {
  const FXEvent* ev = static_cast<const FXEvent*>(ptr);
  CustomFXTreeItem* item = ev ? static_cast<CustomFXTreeItem*>(tree->getItemAt(ev->last_x, ev->last_y)) : nullptr;
  if (item) {
    // A single-selection tree shows one selected item: the one the menu is for.
    tree->killSelection(FALSE);
    tree->selectItem(item, FALSE);
    tree->setCurrentItem(item, TRUE);
  }
  // Not handled: the tree goes on with its own handling of the press.
  return 0;
}

long MainWindow::on_right_up(FXObject*, FXSelector, void* ptr) {
  CustomFXTreeItem* item = tree->getCurrentItem();
  if (!item) return 1;
  FXMenuPane pane(this);
  if (!fill_tree_context_menu(&pane, this, item)) return 1;
  FXint x = 0;
  FXint y = 0;
  if (const FXEvent* ev = static_cast<const FXEvent*>(ptr)) {
    x = ev->root_x;
    y = ev->root_y;
  } else {
    FXuint buttons;
    getRoot()->getCursorPosition(x, y, buttons);
  }
  pane.create();
  pane.popup(NULL, x, y);
  getApp()->runModalWhileShown(&pane);
  return 1;
}

long MainWindow::on_menu_toggle(FXObject*, FXSelector, void*) {
  toggle_current_item();
  return 1;
}

long MainWindow::on_menu_select_all_inside(FXObject*, FXSelector, void*) {
  mark_inside_current_item(true);
  return 1;
}

long MainWindow::on_menu_deselect_all_inside(FXObject*, FXSelector, void*) {
  mark_inside_current_item(false);
  return 1;
}

long MainWindow::on_file_list_select_all(FXObject*, FXSelector, void*) {
  mark_selected_rows(true);
  return 1;
}

long MainWindow::on_file_list_select_none(FXObject*, FXSelector, void*) {
  mark_selected_rows(false);
  return 1;
}

// A file changes its mark; a directory opens or closes instead. Either way
// the catalogue counts as changed.
void MainWindow::toggle_current_item() {
  CustomFXTreeItem* item = tree->getCurrentItem();
  if (!item) return;
  if (vn_file* file = as_file(item->getData()))
    set_file_mark(item, !file->checked);
  else if (item->isExpanded())
    tree->collapseTree(item, FALSE);
  else
    tree->expandTree(item, FALSE);
  update_parent_item(item->getParent());
  tree->recalc();
  tree->update();
  update_list_lite();
  dirty = true;
}

void MainWindow::mark_inside_current_item(bool flag) {
  CustomFXTreeItem* item = tree->getCurrentItem();
  if (!item) return;
  set_checked_recur(item, flag);
  tree->recalc();
  tree->update();
  fill_filelist_items(item);
}

// Every row of the list is a child of the listed directory: the rows' tree
// items are found through that directory's children, not by a search of the
// whole tree per row.
void MainWindow::mark_selected_rows(bool flag) {
  bool changed = false;
  CustomFXTreeItem* last_found = nullptr;
  FXIcon* icon = file_mark_icon(flag);
  for (FXint i = 0; i < file_list->getNumItems(); ++i) {
    if (!file_list->isItemSelected(i)) continue;
    vn_file* file = as_file(file_list->getItemData(i));
    if (!file) continue;
    file->checked = flag;
    file_list->getItem(i)->setMiniIcon(icon, FALSE);
    changed = true;
    CustomFXTreeItem* item = find_listed_child(file);
    if (!item) {
      DBG_LOG("warning: filelist/tree desync!");
      continue;
    }
    set_file_mark(item, flag);
    last_found = item;
  }
  if (changed) dirty = true;
  if (last_found) update_parent_item(last_found->getParent());
  file_list->recalc();
  file_list->update();
  tree->recalc();
  tree->update();
}
