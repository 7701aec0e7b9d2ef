// The main window's file list: filling it from a tree item, its summary
// labels, showing and hiding its pane, following the tree's selection and
// leading it, opening directories and marking files by double-click, and
// the list's context menu.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "GUIAux.h"
#include "catalogue/display_text.h"
#include "catalogue/marking.h"
#include "debug.h"
#include "i18n/i18n.h"
#include "main.h"
#include "unix.h"
#include "vantis.h"
#include "widgets/CustomFXTreeList.h"
#include "widgets/FileList.h"
#include "widgets/SizeMapView.h"

namespace {

// On the tree's selection handler, in place of an item: only the file rows'
// icons need a refresh.
void* const REFRESH_ICONS_ONLY = reinterpret_cast<void*>(1);

// Returns the text that getSizeString builds into the local string.
FXString size_text(FXulong size) {
  FXString out;
  return CustomFXTreeItem::getSizeString(size, out);
}

// A directory row shows the tree item's label, so a comment's " *" too.
FXString directory_row_text(CustomFXTreeItem* child, vn_dir* dir) {
  // A directory row has the same five tab-separated columns as a file row, with its three date
  // columns left empty.
  FXString text = child->getText();
  text.append('\t');
  text.append(size_text(dir->size));
  text.append("\t\t\t");
  return text;
}

FXIconItem* directory_row(CustomFXTreeItem* child, vn_dir* dir, FXIcon* folder) {
  return new FXIconItem(directory_row_text(child, dir), NULL, folder, dir);
}

// A file row's text, "name\tsize\tmtime\tctime\tatime", is written into
// its string in one allocation: a directory of 100,000 files is listed in
// one go.
FXIconItem* file_row(vn_file* file) {
  // Room for one tab, the longest size text, and three tab-plus-date fields. Lengths are passed on
  // explicitly, so no terminating zero is written.
  char tail[1 + CustomFXTreeItem::SIZE_TEXT_MAX + 3 * (1 + DATE_TEXT_LENGTH)];
  char* p = tail;
  *p++ = '\t';
  p += CustomFXTreeItem::size_chars(file->size, p);
  for (FXint t : {file->utc_mtime, file->utc_ctime, file->utc_atime}) {
    *p++ = '\t';
    p += format_date_chars(p, t);
  }
  const size_t name_length = file->name.length();
  const size_t tail_length = static_cast<size_t>(p - tail);
  FXString text;
  // A plain name is copied straight in after one resize to name length plus tail length; any other
  // name goes through append_readable, and the tail is then appended.
  if (is_plain_text(file->name.text(), name_length)) {
    text.length(static_cast<FXint>(name_length + tail_length));
    std::memcpy(&text[0], file->name.text(), name_length);
    std::memcpy(&text[static_cast<FXint>(name_length)], tail, tail_length);
  } else {
    append_readable(text, file->name.text(), name_length);
    text.append(tail, static_cast<FXint>(tail_length));
  }
  // The row's data is the vn_file itself, and its mini icon shows the file's mark.
  return new FXIconItem(text, NULL, file_mark_icon(file->checked), file);
}

}  // namespace

long MainWindow::on_selected(FXObject*, FXSelector, void* ptr) {
  // This sentinel pointer only refreshes the icons of the rows already listed; the list is not
  // rebuilt.
  if (ptr == REFRESH_ICONS_ONLY) {
    update_list_lite();
    return 1;
  }
  CustomFXTreeItem* item = tree->getCurrentItem();
  if (size_map_visible) size_map->follow(item);
  if (!item) {
    fill_filelist_items(nullptr);
    return 1;
  }
  // A current file lists its parent directory, and then the file's own row is selected when the
  // list is shown.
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
  // The cached child index describes the previous directory, so it is dropped along with the rows.
  // list_link is also reset here because the old ".." row points to it.
  file_list->clearItems(FALSE);
  listed_item = item;
  listed_children.clear();
  listed_children_indexed = false;
  list_link.reset();
  std::vector<FXIconItem*> rows;
  if (CustomFXTreeItem* parent = item->getParent()) {
    // Only a non-root directory gets a ".." row. Its vn_link remembers the listed directory, so
    // that going up can put the focus back on it.
    list_link.reset(new vn_link(parent));
    list_link->cur_item = item->getData();
    DBG_LOG("vn_link %p, tree_item %p", static_cast<void*>(list_link.get()), static_cast<void*>(item));
    rows.push_back(new FXIconItem("..", NULL, NULL, list_link.get()));
  }
  for (CustomFXTreeItem* child = item->getFirst(); child; child = child->getNext())
    if (vn_dir* dir = as_dir(child->getData())) rows.push_back(directory_row(child, dir, folder_icon));
  for (CustomFXTreeItem* child = item->getFirst(); child; child = child->getNext())
    if (vn_file* file = as_file(child->getData())) rows.push_back(file_row(file));
  file_list->append_rows(rows);
  file_list->sort_rows();

  // The total is shown in bytes and then shifted down by 10, 20 and 30 bits; for example,
  // 3,221,225,472 bytes gives 3145728, 3072 and 3.
  FXulong total = GUIAux::filelist_count_size_of_all_elements(file_list);
  char text[1024];
  std::snprintf(text, sizeof text, getstring(107), file_list->getNumItems());
  lab_elem_count->setText(text);
  std::snprintf(text, sizeof text, getstring(108), static_cast<long long>(total), static_cast<long long>(total >> 10),
                static_cast<long long>(total >> 20), static_cast<long long>(total >> 30));
  lab_elem_size->setText(text);
}

// Only file rows have marks, so ".." and directory rows are skipped.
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
  // The old selection is cleared first so that the found row ends up as the only selected one;
  // with no matching row, the list is left with nothing selected.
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
  // The rows are cleared before list_link is released because the ".." row's data points to that
  // link.
  file_list->clearItems(TRUE);
  lab_elem_count->setText(FXString());
  lab_elem_size->setText(FXString());
  listed_item = nullptr;
  listed_children.clear();
  listed_children_indexed = false;
  list_link.reset();
}

CustomFXTreeItem* MainWindow::find_listed_child(const void* record) const {
  if (!listed_item || !record) return nullptr;
  // The index is built on the first lookup after a fill, as (record, item) pairs sorted by record,
  // so each later lookup is a binary search. The members are changed here even though the method
  // is const.
  if (!listed_children_indexed) {
    for (CustomFXTreeItem* child = listed_item->getFirst(); child; child = child->getNext())
      if (child->getData()) listed_children.emplace_back(child->getData(), child);
    std::sort(listed_children.begin(), listed_children.end());
    listed_children_indexed = true;
  }
  // The search key pairs the record with a null item, so lower_bound lands on that record's entry
  // if there is one.
  auto found = std::lower_bound(listed_children.begin(), listed_children.end(),
                                std::make_pair(record, static_cast<CustomFXTreeItem*>(nullptr)));
  return found != listed_children.end() && found->first == record ? found->second : nullptr;
}

FXint MainWindow::find_row(const void* record) const {
  // A linear scan; it returns -1 when no row carries the record.
  for (FXint row = 0; row < file_list->getNumItems(); ++row)
    if (file_list->getItemData(row) == record) return row;
  return -1;
}

void MainWindow::refresh_row_text(const void* record) {
  // Only directory rows are re-texted. Their text comes from the tree item's label, so that label
  // must already be updated.
  vn_dir* dir = as_dir(const_cast<void*>(record));
  CustomFXTreeItem* child = dir ? find_listed_child(dir) : nullptr;
  FXint row = child ? find_row(dir) : -1;
  if (row >= 0) file_list->setItemText(row, directory_row_text(child, dir));
}

//
// Tree and list following each other
//

long MainWindow::on_file_list_selected(FXObject*, FXSelector, void*) {
  sync_tree_to_filelist();
  return 1;
}

void MainWindow::sync_tree_to_filelist() {
  DBG_LOG("sync_tree_to_filelist");
  FXint row = file_list->getCurrentItem();
  if (row < 0) return;
  // Both the current index and the row it names are checked before the row's record is read.
  FXIconItem* current = row < file_list->getNumItems() ? file_list->getItem(row) : nullptr;
  if (!current) {
    DBG_LOG("warning: getCurrentItem() returned valid index, but getItem() for this index returns NULL");
    return;
  }
  void* record = current->getData();
  if (!record) return;
  // The ".." row's link is not one of the listed children, so such a row ends at the warning
  // below.
  CustomFXTreeItem* item = find_listed_child(record);
  if (!item) {
    DBG_LOG("warning: filelist/tree desync!");
    return;
  }
  DBG_LOG("performing tree->filelist sync");
  tree->selectItem(item, FALSE);
  tree->makeItemVisible(item);
}

long MainWindow::on_file_list_doubleclick(FXObject*, FXSelector, void*) {
  DBG_LOG("file list dblclick");
  FXint row = file_list->getCurrentItem();
  if (row < 0) return 1;
  void* data = file_list->getItemData(row);
  DBG_LOG("data %p", data);
  // The kind of record behind the row picks the action: a file toggles its mark, a directory
  // opens, and ".." goes up.
  if (vn_file* file = as_file(data)) {
    toggle_file_row(row, file);
  } else if (vn_dir* dir = as_dir(data)) {
    open_directory_row(dir);
  } else if (vn_link* link = as_link(data)) {
    go_up(link);
  }
  file_list->recalc();
  file_list->update();
  tree->recalc();
  tree->update();
  return 1;
}

void MainWindow::toggle_file_row(FXint row, vn_file* file) {
  // The mark changes on the record and on the row icon first; the tree item and its parent follow
  // once the item is found.
  file->checked = !file->checked;
  file_list->getItem(row)->setMiniIcon(file_mark_icon(file->checked), FALSE);
  CustomFXTreeItem* item = find_listed_child(file);
  if (!item) {
    DBG_LOG("error, file list and tree are out of sync!");
    return;
  }
  set_file_mark(item, file->checked);
  dirty = true;
  update_parent_item(item->getParent());
  tree->makeItemVisible(item->getParent());
}

// The tree's selection follows, but its current item stays where it was.
void MainWindow::open_directory_row(vn_dir* dir) {
  CustomFXTreeItem* item = find_listed_child(dir);
  if (!item) return;
  // Unlike the quiet clears elsewhere in this file, this one and the following selection send
  // notifications.
  tree->killSelection(TRUE);
  tree->selectItem(item, TRUE);
  tree->makeItemVisible(item);
  fill_filelist_items(item);
}

// Lists the directory one level up and puts the focus on the row of the
// directory just left. The fill replaces link: what it says is read first.
void MainWindow::go_up(vn_link* link) {
  DBG_LOG("parent %p", link->parent);
  CustomFXTreeItem* parent = static_cast<CustomFXTreeItem*>(link->parent);
  const void* left = link->cur_item;
  if (!parent) return;
  tree->killSelection(TRUE);
  tree->selectItem(parent, FALSE);
  tree->expandTree(parent, FALSE);
  fill_filelist_items(parent);
  // The row of the directory just left, or -1 when it is not in the new list.
  FXint row = find_row(left);
  if (row < 0) return;
  DBG_LOG("moving to %d", row);
  file_list->killSelection(TRUE);
  file_list->setCurrentItem(row, TRUE);
  file_list->makeItemVisible(row);
}

//
// The list's context menu
//

long MainWindow::on_filelist_right_up(FXObject*, FXSelector, void* ptr) {
  FXint x = 0;
  FXint y = 0;
  // The menu opens at the event's root coordinates, or at the pointer's current position when no
  // event is given.
  if (const FXEvent* ev = static_cast<const FXEvent*>(ptr)) {
    x = ev->root_x;
    y = ev->root_y;
  } else {
    FXuint buttons;
    getRoot()->getCursorPosition(x, y, buttons);
  }
  DBG_LOG("ev->root_x=%d, ev->root_y=%d", x, y);
  FXint selected = 0;
  // Counting stops at two, because the menu only tells apart no row, one row and several rows.
  for (FXint row = 0; row < file_list->getNumItems() && selected < 2; ++row)
    if (file_list->isItemSelected(row)) ++selected;

  FXMenuPane pane(this);
  // Editing a comment is offered only for a single selected row; several selected rows get marking
  // commands instead.
  if (selected == 1) {
    new FXMenuCommand(&pane, getstring(45), NULL, this, ID_SHOW_COMMENT_FILELIST);
    new FXMenuSeparator(&pane);
  } else if (selected > 1) {
    new FXMenuCommand(&pane, getstring(42), NULL, this, ID_FILE_LIST_SELECT_ALL);
    new FXMenuCommand(&pane, getstring(43), NULL, this, ID_FILE_LIST_SELECT_NONE);
    new FXMenuSeparator(&pane);
  }
  new FXMenuCommand(&pane, getstring(104), NULL, this, ID_FILE_LIST_SELECT_MASK);
  pane.create();
  pane.popup(NULL, x, y);
  // The pane lives on the stack, so this call has to block until the menu is dismissed.
  getApp()->runModalWhileShown(&pane);
  return 1;
}
