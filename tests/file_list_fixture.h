#ifndef VANTIS_TESTS_FILE_LIST_FIXTURE_H
#define VANTIS_TESTS_FILE_LIST_FIXTURE_H

// A created main window with a small catalogue built per test, and what the
// file list shows: shared by the tests of the list, its sorting, navigation,
// selection by mask and comments.

#include <string>
#include <vector>

#include "i18n/i18n.h"
#include "main.h"
#include "test_support.h"
#include "vantis.h"
#include "widgets/CustomFXTreeList.h"

class FileListTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    if (IsSkipped()) return;
    list = window->file_list;
  }

  CustomFXTreeItem* dir(CustomFXTreeItem* parent, const char* name, FXulong size = 0, const char* comment = "") {
    return add_dir(*tree, parent, name, size, comment);
  }
  // Each time column gets a time of its own, so that the rows show which is which.
  CustomFXTreeItem* file(CustomFXTreeItem* parent, const char* name, FXulong size = 0, bool checked = false,
                         const char* comment = "") {
    CustomFXTreeItem* item = add_file(*tree, parent, name, size, checked, comment);
    vn_file* f = rec(item);
    f->utc_mtime = 1310000000;
    f->utc_ctime = 1300000000;
    f->utc_atime = 1320000000;
    return item;
  }
  static vn_file* rec(CustomFXTreeItem* item) { return as_file(item->getData()); }

  // What the user does: click an item in the tree.
  void select_in_tree(CustomFXTreeItem* item) {
    tree->killSelection(FALSE);
    tree->setCurrentItem(item, FALSE);
    tree->selectItem(item, TRUE);
  }
  long send(FXSelector type, FXSelector id, void* ptr = nullptr) {
    return window->handle(tree, FXSEL(type, id), ptr);
  }

  std::vector<std::string> row_texts() const {
    std::vector<std::string> out;
    for (FXint i = 0; i < list->getNumItems(); ++i) out.push_back(list->getItemText(i).text());
    return out;
  }
  std::vector<FXIcon*> row_icons() const {
    std::vector<FXIcon*> out;
    for (FXint i = 0; i < list->getNumItems(); ++i) out.push_back(list->getItemMiniIcon(i));
    return out;
  }
  FXint row_of(CustomFXTreeItem* item) const {
    for (FXint i = 0; i < list->getNumItems(); ++i)
      if (list->getItemData(i) == item->getData()) return i;
    return -1;
  }
  // Shows the window with the list's pane, laid out, as after "Detalus vaizdas".
  void show_list() {
    if (!window->file_list_visible)
      window->handle(window, FXSEL(SEL_COMMAND, MainWindow::ID_FILE_LIST_TOGGLE_SHOWN), nullptr);
    window->show();
    pump();
    window->layout();
    pump();
  }
  // What the user does: the left button pressed and released over row, with
  // shift or control held (state) and as the clicks-th click in a row (2: a
  // double-click). The list must be shown.
  void click_row(FXint row, FXuint state = 0, FXint clicks = 1) {
    list->makeItemVisible(row);
    list->layout();
    const FXint x = 20;
    FXint y = 0;
    while (y < list->getHeight() && list->getItemAt(x, y) != row) ++y;
    ASSERT_LT(y, list->getHeight()) << "row " << row << " is not on screen";
    FXEvent ev{};
    ev.type = SEL_LEFTBUTTONPRESS;
    ev.code = LEFTBUTTON;
    ev.win_x = x;
    ev.win_y = y;
    ev.state = state;
    ev.click_count = clicks;
    list->handle(list, FXSEL(SEL_LEFTBUTTONPRESS, 0), &ev);
    ev.type = SEL_LEFTBUTTONRELEASE;
    list->handle(list, FXSEL(SEL_LEFTBUTTONRELEASE, 0), &ev);
  }
  // The rows that are selected.
  std::vector<FXint> selected_rows() const {
    std::vector<FXint> out;
    for (FXint i = 0; i < list->getNumItems(); ++i)
      if (list->isItemSelected(i)) out.push_back(i);
    return out;
  }

  std::string count_label() const { return window->lab_elem_count->getText().text(); }
  std::string size_label() const { return window->lab_elem_size->getText().text(); }

  static std::string file_text(CustomFXTreeItem* item, const char* size) {
    vn_file* f = rec(item);
    return std::string(f->name.text()) + "\t" + size + "\t" + str_mtime(*f).text() + "\t" + str_ctime(*f).text() +
           "\t" + str_atime(*f).text();
  }

  FXIconList* list = nullptr;
};

inline MenuEntry entry(int text, FXSelector id) { return {getstring(text), id}; }

#endif
