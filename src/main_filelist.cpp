// The main window's file list: filling it from a tree item, its summary
// labels, showing and hiding its pane, and following the tree's selection.

#include <cstdio>

#include "GUIAux.h"
#include "catalogue/display_text.h"
#include "catalogue/marking.h"
#include "debug.h"
#include "i18n/i18n.h"
#include "main.h"
#include "vantis.h"
#include "widgets/CustomFXTreeList.h"

namespace {

// On the tree's selection handler, in place of an item: only the file rows'
// icons need a refresh.
void* const REFRESH_ICONS_ONLY = reinterpret_cast<void*>(1);

FXString size_text(FXulong size) {
  FXString out;
  return CustomFXTreeItem::getSizeString(size, out);
}

FXIconItem* directory_row(CustomFXTreeItem* child, vn_dir* dir, FXIcon* folder) {
  FXString text = child->getText();
  text.append('\t');
  text.append(size_text(dir->size));
  text.append("\t\t\t");
  return new FXIconItem(text, NULL, folder, dir);
}

FXIconItem* file_row(vn_file* file) {
  FXString text = readable_text(file->name.text());
  text.append('\t');
  text.append(size_text(file->size));
  text.append('\t');
  text.append(str_mtime(*file));
  text.append('\t');
  text.append(str_ctime(*file));
  text.append('\t');
  text.append(str_atime(*file));
  return new FXIconItem(text, NULL, file_mark_icon(file->checked), file);
}

}  // namespace

long MainWindow::on_selected(FXObject*, FXSelector, void* ptr) {
  if (ptr == REFRESH_ICONS_ONLY) {
    update_list_lite();
    return 1;
  }
  CustomFXTreeItem* item = tree->getCurrentItem();
  if (!item) {
    fill_filelist_items(nullptr);
    return 1;
  }
  if (as_file(item->getData())) {
    fill_filelist_items(item->getParent());
    if (file_list_visible) sync_filelist_to_tree();
    return 1;
  }
  fill_filelist_items(item);
  return 1;
}

long MainWindow::on_file_list_toggle_shown(FXObject*, FXSelector, void*) {
  file_list_visible = !file_list_visible;
  DBG_LOG("file_list_visible=%d", file_list_visible);
  buttons_with_file_list->handle(this, FXSEL(SEL_COMMAND, file_list_visible ? FXWindow::ID_SHOW : FXWindow::ID_HIDE),
                                 NULL);
  main_split->setSplit(0, 250);
  return 1;
}

void MainWindow::fill_filelist_items(CustomFXTreeItem* item) {
  DBG_LOG("filling");
  if (!item) {
    forget_list();
    return;
  }
  file_list->clearItems(FALSE);
  listed_item = item;
  list_link.reset();
  if (CustomFXTreeItem* parent = item->getParent()) {
    list_link.reset(new vn_link(parent));
    list_link->cur_item = item->getData();
    DBG_LOG("vn_link %p, tree_item %p", static_cast<void*>(list_link.get()), static_cast<void*>(item));
    file_list->appendItem(new FXIconItem("..", NULL, NULL, list_link.get()), FALSE);
  }
  for (CustomFXTreeItem* child = item->getFirst(); child; child = child->getNext())
    if (vn_dir* dir = as_dir(child->getData())) file_list->appendItem(directory_row(child, dir, folder_icon), FALSE);
  for (CustomFXTreeItem* child = item->getFirst(); child; child = child->getNext())
    if (vn_file* file = as_file(child->getData())) file_list->appendItem(file_row(file), FALSE);
  file_list->sortItems();

  FXulong total = GUIAux::filelist_count_size_of_all_elements(file_list);
  char text[1024];
  std::snprintf(text, sizeof text, getstring(107), file_list->getNumItems());
  lab_elem_count->setText(text);
  std::snprintf(text, sizeof text, getstring(108), static_cast<long long>(total), static_cast<long long>(total >> 10),
                static_cast<long long>(total >> 20), static_cast<long long>(total >> 30));
  lab_elem_size->setText(text);
}

void MainWindow::update_list_lite() {
  for (FXint i = 0; i < file_list->getNumItems(); ++i)
    if (vn_file* file = as_file(file_list->getItemData(i)))
      file_list->getItem(i)->setMiniIcon(file_mark_icon(file->checked), FALSE);
  file_list->recalc();
  file_list->update();
}

void MainWindow::sync_filelist_to_tree() {
  DBG_LOG("sync_filelist_to_tree");
  CustomFXTreeItem* item = tree->getCurrentItem();
  void* record = item ? item->getData() : nullptr;
  if (!record) return;
  file_list->killSelection(FALSE);
  FXint row = 0;
  while (row < file_list->getNumItems() && file_list->getItemData(row) != record) ++row;
  if (row == file_list->getNumItems()) {
    DBG_LOG("warning: tree/filelist desync!");
    return;
  }
  DBG_LOG("performing filelist->tree sync");
  file_list->setCurrentItem(row, FALSE);
  file_list->selectItem(row, FALSE);
  file_list->makeItemVisible(row);
}

void MainWindow::forget_list() {
  file_list->clearItems(TRUE);
  lab_elem_count->setText(FXString());
  lab_elem_size->setText(FXString());
  listed_item = nullptr;
  list_link.reset();
}

CustomFXTreeItem* MainWindow::find_listed_child(const void* record) const {
  if (!listed_item || !record) return nullptr;
  for (CustomFXTreeItem* child = listed_item->getFirst(); child; child = child->getNext())
    if (child->getData() == record) return child;
  return nullptr;
}
