// Sorting the file list with the five sort buttons.

#include "catalogue/file_list_sort.h"
#include "main.h"
#include "vantis.h"
#include "widgets/FileList.h"

namespace {

// The enumerators index SORT_KEYS and the handlers below pass them to sort_file_list_by, so their
// order must match the table's rows; KEY_COUNT sizes the table.
enum SortKeyIndex { KEY_NAME, KEY_SIZE, KEY_MTIME, KEY_CTIME, KEY_ATIME, KEY_COUNT };

// One sort key: its state flag (true: the next press sorts ascending), its
// button, its two comparison functions and the numbers that speed them up.
struct SortKey {
  // A pointer to a MainWindow bool member, so one table row reads and writes that window's flag
  // for this key through this->*.
  bool MainWindow::*ascending_next;
  FXButton* MainWindow::*button;
  FXIconListSortFunc ascending;
  FXIconListSortFunc descending;
  FileListSortKey ascending_key;
  FileListSortKey descending_key;
};

// One row per SortKeyIndex, in enum order: each row ties a window flag and button to the ascending
// and descending function and key of the same column.
const SortKey SORT_KEYS[KEY_COUNT] = {
    {&MainWindow::file_list_sort_name_dir_asc, &MainWindow::sort_btn_name, name_sort_func_asc, name_sort_func_desc,
     name_sort_key_asc, name_sort_key_desc},
    {&MainWindow::file_list_sort_size_dir_asc, &MainWindow::sort_btn_size, size_sort_func_asc, size_sort_func_desc,
     size_sort_key_asc, size_sort_key_desc},
    {&MainWindow::file_list_sort_mtime_dir_asc, &MainWindow::sort_btn_mtime, mtime_sort_func_asc,
     mtime_sort_func_desc, mtime_sort_key_asc, mtime_sort_key_desc},
    {&MainWindow::file_list_sort_ctime_dir_asc, &MainWindow::sort_btn_ctime, ctime_sort_func_asc,
     ctime_sort_func_desc, ctime_sort_key_asc, ctime_sort_key_desc},
    {&MainWindow::file_list_sort_atime_dir_asc, &MainWindow::sort_btn_atime, atime_sort_func_asc,
     atime_sort_func_desc, atime_sort_key_asc, atime_sort_key_desc},
};

}  // namespace

long MainWindow::on_file_list_sort_name(FXObject*, FXSelector, void*) {
  sort_file_list_by(KEY_NAME);
  return 1;
}

long MainWindow::on_file_list_sort_size(FXObject*, FXSelector, void*) {
  sort_file_list_by(KEY_SIZE);
  return 1;
}

long MainWindow::on_file_list_sort_mtime(FXObject*, FXSelector, void*) {
  sort_file_list_by(KEY_MTIME);
  return 1;
}

long MainWindow::on_file_list_sort_ctime(FXObject*, FXSelector, void*) {
  sort_file_list_by(KEY_CTIME);
  return 1;
}

long MainWindow::on_file_list_sort_atime(FXObject*, FXSelector, void*) {
  sort_file_list_by(KEY_ATIME);
  return 1;
}

void MainWindow::clear_sort_states() {
  for (const SortKey& key : SORT_KEYS) this->*key.ascending_next = true;
}

void MainWindow::update_sort_icons() {
  // A key whose next press sorts ascending shows arrow_down; the one just sorted ascending shows
  // arrow_up.
  for (const SortKey& key : SORT_KEYS) (this->*key.button)->setIcon(this->*key.ascending_next ? arrow_down : arrow_up);
}

// The function stays installed: every refill of the list sorts with it.
void MainWindow::sort_file_list_by(int key) {
  const SortKey& chosen = SORT_KEYS[key];
  const bool ascending = this->*chosen.ascending_next;
  file_list->setSortFunc(ascending ? chosen.ascending : chosen.descending);
  file_list->set_sort_key(ascending ? chosen.ascending_key : chosen.descending_key);
  file_list->sort_rows();
  // Every flag is reset before the chosen one is flipped. Pressing name twice sorts ascending and
  // then descending; pressing size in between makes the next name press ascending again.
  clear_sort_states();
  this->*chosen.ascending_next = !ascending;
  update_sort_icons();
}
