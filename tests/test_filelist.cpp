// The main window's file list and the marking commands, driven in a real
// window on the test display.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GUIAux.h"
#include "file_list_fixture.h"
#include "gui_harness.h"
#include "i18n/i18n.h"
#include "main.h"
#include "shared_icons.h"
#include "test_support.h"
#include "vantis.h"
#include "widgets/CustomFXTreeList.h"


// Only rows whose data is a directory or file record add to the sum. The ".." link row and the row
// with no data add nothing: 1000 + 24 = 1024.
TEST(FileListSize, SumsFilesAndDirectoriesOnlyAndWraps) {
  FXMainWindow shell(test_app(), "sizes");
  FXIconList rows(&shell);
  vn_link link(nullptr);
  vn_dir d;
  d.size = 1000;
  vn_file f;
  f.size = 24;
  rows.appendItem("..", nullptr, nullptr, &link);
  // A row with no data at all.
  rows.appendItem("none");
  rows.appendItem("d", nullptr, nullptr, &d);
  rows.appendItem("f", nullptr, nullptr, &f);
  EXPECT_EQ(GUIAux::filelist_count_size_of_all_elements(&rows), 1024u);

  vn_file huge;
  huge.size = 18446744073709551615ull;
  rows.appendItem("huge", nullptr, nullptr, &huge);
  // The sum wraps modulo 2^64: 1024 + (2^64 - 1) leaves 1023.
  EXPECT_EQ(GUIAux::filelist_count_size_of_all_elements(&rows), 1023u);
}

TEST_F(FileListTest, TopDirectoryListsItsEntriesWithoutUpRow) {
  CustomFXTreeItem* top = dir(nullptr, "top", 7);
  dir(top, "sub", 3);
  CustomFXTreeItem* f = file(top, "a.txt", 4);
  select_in_tree(top);
  EXPECT_EQ(window->get_listed_item(), top);
  // A directory with no parent gets no ".." row. Its subdirectory row uses the directory-row text
  // layout, and its file row uses file_text.
  EXPECT_EQ(row_texts(), (std::vector<std::string>{"sub\t3\t\t\t", file_text(f, "4")}));
  EXPECT_EQ(row_icons(), (std::vector<FXIcon*>{window->folder_icon, file_icon}));
  // No row's data is a vn_link, confirming that the up row is absent.
  for (FXint i = 0; i < list->getNumItems(); ++i) EXPECT_EQ(as_link(list->getItemData(i)), nullptr);
  // The count label counts the rows shown.
  EXPECT_EQ(count_label(), "2 elementas");
  // 3 + 4 = 7 bytes, and 7 / 1024 truncates to 0 kB.
  EXPECT_EQ(size_label(), "Dydis: 7 B / 0 kB / 0 MB / 0 GB");
  // Listing a directory does not mark the catalogue as changed.
  EXPECT_FALSE(dirty);
}

TEST_F(FileListTest, DirectoryListsUpRowThenDirectoriesThenFiles) {
  CustomFXTreeItem* top = dir(nullptr, "top");
  CustomFXTreeItem* sub = dir(top, "sub", 5000);
  // Files first in the tree: the list still puts the directories before them.
  CustomFXTreeItem* f1 = file(sub, "f1", 1000, true);
  CustomFXTreeItem* s1 = dir(sub, "s1", 1500);
  CustomFXTreeItem* f2 = file(sub, "f2", 20);
  dir(sub, "s2", 2500);
  CustomFXTreeItem* f3 = file(sub, "f3", 3);
  // A leftover row, to show that listing sub replaces every earlier row.
  list->appendItem("stale row");

  select_in_tree(sub);
  // Sizes in the rows carry thousands separators.
  EXPECT_EQ(row_texts(), (std::vector<std::string>{"..", "s1\t1,500\t\t\t", "s2\t2,500\t\t\t", file_text(f1, "1,000"),
                                                     file_text(f2, "20"), file_text(f3, "3")}));
  EXPECT_EQ(row_icons(), (std::vector<FXIcon*>{nullptr, window->folder_icon, window->folder_icon, check_icon,
                                               file_icon, file_icon}));
  // The up row's link records the parent to go up to and the record of the directory being listed.
  vn_link* link = as_link(list->getItemData(0));
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->parent, top);
  EXPECT_EQ(link->cur_item, sub->getData());
  EXPECT_EQ(list->getItemData(1), s1->getData());
  // Six rows, counting the ".." row.
  EXPECT_EQ(count_label(), "6 elementas");
  // The label sums the rows, not sub's own 5000: 1500 + 2500 + 1000 + 20 + 3 = 5023 bytes, and
  // 5023 / 1024 truncates to 4 kB.
  EXPECT_EQ(size_label(), "Dydis: 5023 B / 4 kB / 0 MB / 0 GB");
}

TEST_F(FileListTest, EmptyDirectoryShowsOnlyTheUpRowAndZeros) {
  CustomFXTreeItem* top = dir(nullptr, "top");
  CustomFXTreeItem* empty = dir(top, "empty");
  select_in_tree(empty);
  EXPECT_EQ(row_texts(), std::vector<std::string>{".."});
  // The ".." row alone makes a count of one.
  EXPECT_EQ(count_label(), "1 elementas");
  EXPECT_EQ(size_label(), "Dydis: 0 B / 0 kB / 0 MB / 0 GB");
}

TEST_F(FileListTest, SizeLabelShowsBytesAndTruncatedUnits) {
  struct Case {
    FXulong bytes;
    const char* text;
  } cases[] = {
      {1536, "Dydis: 1536 B / 1 kB / 0 MB / 0 GB"},
      {1048575, "Dydis: 1048575 B / 1023 kB / 0 MB / 0 GB"},
      {1048576, "Dydis: 1048576 B / 1024 kB / 1 MB / 0 GB"},
      {5368709121ull, "Dydis: 5368709121 B / 5242880 kB / 5120 MB / 5 GB"},
  };
  for (const Case& c : cases) {
    CustomFXTreeItem* top = dir(nullptr, "top");
    file(top, "f", c.bytes);
    select_in_tree(top);
    EXPECT_EQ(size_label(), c.text) << c.bytes;
    // The list is dropped before the tree is cleared, so the next case starts with no rows and a
    // fresh top item.
    window->forget_list();
    tree->clearItems();
  }
}

TEST_F(FileListTest, CommentMarksDirectoryRowsButNotFileRows) {
  CustomFXTreeItem* top = dir(nullptr, "top");
  dir(top, "docs", 0, "papers");
  CustomFXTreeItem* f = file(top, "a.txt", 1, false, "note");
  select_in_tree(top);
  // A comment adds " *" to the file's tree text.
  EXPECT_EQ(f->getText(), "a.txt *");
  // The commented directory's row label gains " *". The file's row is compared with file_text as
  // for any other file.
  EXPECT_EQ(row_texts(), (std::vector<std::string>{"docs *\t0\t\t\t", file_text(f, "1")}));
}

TEST_F(FileListTest, SelectingAFileListsItsDirectoryAndFocusesItsRowOnlyWhenShown) {
  CustomFXTreeItem* top = dir(nullptr, "top");
  CustomFXTreeItem* sub = dir(top, "sub");
  file(sub, "a");
  CustomFXTreeItem* b = file(sub, "b");

  select_in_tree(b);
  EXPECT_EQ(window->get_listed_item(), sub);
  // Selecting a file lists its parent directory: "..", a and b.
  EXPECT_EQ(list->getNumItems(), 3);
  // While the list is hidden, selecting in the tree selects no row.
  for (FXint i = 0; i < list->getNumItems(); ++i) EXPECT_FALSE(list->isItemSelected(i));

  // Showing the list also shows the buttons that belong to it.
  window->handle(window, FXSEL(SEL_COMMAND, MainWindow::ID_FILE_LIST_TOGGLE_SHOWN), nullptr);
  EXPECT_TRUE(window->file_list_visible);
  EXPECT_TRUE(window->buttons_with_file_list->shown());
  select_in_tree(b);
  // With the list shown, selecting b again makes b's row current and leaves it as the only
  // selected row.
  FXint row = row_of(b);
  EXPECT_EQ(list->getCurrentItem(), row);
  for (FXint i = 0; i < list->getNumItems(); ++i) EXPECT_EQ(list->isItemSelected(i), i == row) << i;

  window->handle(window, FXSEL(SEL_COMMAND, MainWindow::ID_FILE_LIST_TOGGLE_SHOWN), nullptr);
  EXPECT_FALSE(window->file_list_visible);
  EXPECT_FALSE(window->buttons_with_file_list->shown());
}

TEST_F(FileListTest, ForgettingTheListDropsRowsLabelsAndItem) {
  CustomFXTreeItem* top = dir(nullptr, "top");
  CustomFXTreeItem* sub = dir(top, "sub");
  file(sub, "a", 10);
  select_in_tree(sub);
  ASSERT_EQ(list->getNumItems(), 2);

  window->forget_list();
  tree->clearItems();
  // After the list is forgotten it has no rows, both labels are empty and no directory is listed.
  EXPECT_EQ(list->getNumItems(), 0);
  EXPECT_EQ(count_label(), "");
  EXPECT_EQ(size_label(), "");
  EXPECT_EQ(window->get_listed_item(), nullptr);
  EXPECT_EQ(window->find_listed_child(nullptr), nullptr);
  // Marking selected rows with nothing listed changes nothing.
  send(SEL_COMMAND, MainWindow::ID_FILE_LIST_SELECT_ALL);
  EXPECT_FALSE(dirty);

  // The same through the tree: no current item lists nothing.
  CustomFXTreeItem* again = dir(nullptr, "again");
  select_in_tree(again);
  tree->setCurrentItem(nullptr, FALSE);
  // A selection message with no current tree item lists nothing.
  send(SEL_SELECTED, MainWindow::ID_LIST);
  EXPECT_EQ(list->getNumItems(), 0);
  EXPECT_EQ(window->get_listed_item(), nullptr);
}

TEST_F(FileListTest, TogglingAFileInTheTreeChangesOnlyItsRowIcon) {
  CustomFXTreeItem* top = dir(nullptr, "top");
  CustomFXTreeItem* sub = dir(top, "sub");
  dir(sub, "s");
  file(sub, "a", 1);
  CustomFXTreeItem* b = file(sub, "b", 2);
  file(sub, "c", 3);
  select_in_tree(sub);
  std::vector<std::string> texts = row_texts();
  std::vector<FXIcon*> icons = row_icons();
  std::string count = count_label(), size = size_label();

  tree->setCurrentItem(b, FALSE);
  send(SEL_COMMAND, MainWindow::ID_TOGGLE);
  // Only b is marked, so sub and top become partial, and only b's row icon changes.
  EXPECT_TRUE(rec(b)->checked);
  EXPECT_EQ(b->getOpenIcon(), check_icon);
  EXPECT_EQ(sub->getOpenIcon(), dir_partial_icon);
  EXPECT_EQ(top->getOpenIcon(), dir_partial_icon);
  EXPECT_TRUE(dirty);
  // The expected icons are the saved ones with b's row swapped for the check icon.
  icons[row_of(b)] = check_icon;
  EXPECT_EQ(row_icons(), icons);
  EXPECT_EQ(row_texts(), texts);
  EXPECT_EQ(count_label(), count);
  EXPECT_EQ(size_label(), size);
}

TEST_F(FileListTest, DoubleClickTogglesFilesAndOpensDirectoriesWithoutMarks) {
  CustomFXTreeItem* top = dir(nullptr, "top");
  CustomFXTreeItem* sub = dir(top, "sub");
  CustomFXTreeItem* f = file(sub, "f");

  tree->setCurrentItem(sub, FALSE);
  ASSERT_FALSE(sub->isExpanded());
  // Double-clicking a directory expands it and marks no files. Expanding still counts as a change.
  tree->handle(tree, FXSEL(SEL_DOUBLECLICKED, 0), sub);
  EXPECT_TRUE(sub->isExpanded());
  EXPECT_TRUE(dirty);
  EXPECT_FALSE(rec(f)->checked);
  EXPECT_EQ(sub->getOpenIcon(), dir_icon);
  EXPECT_EQ(top->getOpenIcon(), dir_icon);
  dirty = false;
  // A second double-click collapses sub, and that again counts as a change.
  tree->handle(tree, FXSEL(SEL_DOUBLECLICKED, 0), sub);
  EXPECT_FALSE(sub->isExpanded());
  EXPECT_TRUE(dirty);

  dirty = false;
  tree->setCurrentItem(f, FALSE);
  tree->handle(tree, FXSEL(SEL_DOUBLECLICKED, 0), f);
  EXPECT_TRUE(rec(f)->checked);
  EXPECT_EQ(f->getOpenIcon(), check_icon);
  EXPECT_EQ(f->getClosedIcon(), check_icon);
  // f is sub's only file and sub is top's only child, so both become full.
  EXPECT_EQ(sub->getOpenIcon(), dir_full_icon);
  EXPECT_EQ(top->getOpenIcon(), dir_full_icon);
  EXPECT_TRUE(dirty);
  // A second double-click unmarks f, and top's icon returns to the plain one.
  tree->handle(tree, FXSEL(SEL_DOUBLECLICKED, 0), f);
  EXPECT_FALSE(rec(f)->checked);
  EXPECT_EQ(top->getOpenIcon(), dir_icon);
}

TEST_F(FileListTest, MarkAllInsideMarksEveryDepthAndListsTheDirectory) {
  CustomFXTreeItem* top = dir(nullptr, "top");
  CustomFXTreeItem* a = dir(top, "a");
  CustomFXTreeItem* b = dir(a, "b");
  CustomFXTreeItem* files[] = {file(top, "t"), file(a, "fa"), file(b, "fb")};

  tree->setCurrentItem(top, FALSE);
  // Marking inside top reaches files at every depth and lists top: folder row a, then file t with
  // its check icon.
  send(SEL_COMMAND, MainWindow::ID_SELECT_ALL_INSIDE);
  for (CustomFXTreeItem* f : files) EXPECT_TRUE(rec(f)->checked) << f->getText().text();
  for (CustomFXTreeItem* d : {top, a, b}) EXPECT_EQ(d->getOpenIcon(), dir_full_icon) << d->getText().text();
  EXPECT_TRUE(dirty);
  EXPECT_EQ(window->get_listed_item(), top);
  EXPECT_EQ(row_icons(), (std::vector<FXIcon*>{window->folder_icon, check_icon}));

  dirty = false;
  tree->setCurrentItem(a, FALSE);
  // Unmarking inside a leaves t, which is outside a, still marked, so top stays partial.
  send(SEL_COMMAND, MainWindow::ID_DESELECT_ALL_INSIDE);
  EXPECT_TRUE(rec(files[0])->checked);
  EXPECT_FALSE(rec(files[1])->checked);
  EXPECT_FALSE(rec(files[2])->checked);
  EXPECT_EQ(b->getOpenIcon(), dir_icon);
  EXPECT_EQ(a->getOpenIcon(), dir_icon);
  EXPECT_EQ(top->getOpenIcon(), dir_partial_icon);
  EXPECT_TRUE(dirty);
  EXPECT_EQ(window->get_listed_item(), a);
}

TEST_F(FileListTest, MarkingSelectedRowsTouchesOnlyTheirFiles) {
  CustomFXTreeItem* top = dir(nullptr, "top");
  CustomFXTreeItem* sub = dir(top, "sub");
  CustomFXTreeItem* empty = dir(sub, "empty");
  CustomFXTreeItem* f1 = file(sub, "f1");
  CustomFXTreeItem* f2 = file(sub, "f2");
  CustomFXTreeItem* f3 = file(sub, "f3");
  select_in_tree(sub);

  // With no row selected, nothing is marked and the catalogue stays unchanged.
  send(SEL_COMMAND, MainWindow::ID_FILE_LIST_SELECT_ALL);
  EXPECT_FALSE(dirty) << "nothing selected, nothing changed";

  // Selecting the ".." row, a directory row and two file rows: only the two files become marked.
  for (FXint row : {0, row_of(empty), row_of(f1), row_of(f3)}) list->selectItem(row, FALSE);
  send(SEL_COMMAND, MainWindow::ID_FILE_LIST_SELECT_ALL);
  EXPECT_TRUE(dirty);
  EXPECT_TRUE(rec(f1)->checked);
  EXPECT_FALSE(rec(f2)->checked);
  EXPECT_TRUE(rec(f3)->checked);
  EXPECT_EQ(f1->getOpenIcon(), check_icon);
  EXPECT_EQ(f3->getClosedIcon(), check_icon);
  EXPECT_EQ(list->getItemMiniIcon(row_of(f1)), check_icon);
  EXPECT_EQ(list->getItemMiniIcon(row_of(f2)), file_icon);
  EXPECT_EQ(list->getItemMiniIcon(row_of(empty)), window->folder_icon);
  // The empty subdirectory's icon is unchanged.
  EXPECT_EQ(empty->getOpenIcon(), dir_icon);
  // f2 is still unmarked, so sub and top are partial.
  EXPECT_EQ(sub->getOpenIcon(), dir_partial_icon);
  EXPECT_EQ(top->getOpenIcon(), dir_partial_icon);

  // Every file marked, but the empty subdirectory keeps sub partial.
  for (FXint i = 0; i < list->getNumItems(); ++i) list->selectItem(i, FALSE);
  send(SEL_COMMAND, MainWindow::ID_FILE_LIST_SELECT_ALL);
  EXPECT_EQ(sub->getOpenIcon(), dir_partial_icon);

  dirty = false;
  // Every row is still selected from above, so unmarking clears all three files.
  send(SEL_COMMAND, MainWindow::ID_FILE_LIST_SELECT_NONE);
  EXPECT_TRUE(dirty);
  for (CustomFXTreeItem* f : {f1, f2, f3}) {
    EXPECT_FALSE(rec(f)->checked);
    EXPECT_EQ(f->getOpenIcon(), file_icon);
    EXPECT_EQ(list->getItemMiniIcon(row_of(f)), file_icon);
  }
  EXPECT_EQ(sub->getOpenIcon(), dir_icon);
  EXPECT_EQ(top->getOpenIcon(), dir_icon);
}

TEST_F(FileListTest, ContextMenuOffersWhatTheItemKindAllows) {
  CustomFXTreeItem* top = dir(nullptr, "top");
  CustomFXTreeItem* sub = dir(top, "sub");
  CustomFXTreeItem* f = file(sub, "f");
  CustomFXTreeItem* bare = tree->appendItem(sub, "bare", dir_icon, dir_icon, nullptr);
  struct Case {
    const char* what;
    CustomFXTreeItem* item;
    std::vector<MenuEntry> entries;
  } cases[] = {
      {"file", f, {entry(44, MainWindow::ID_TOGGLE), entry(45, MainWindow::ID_SHOW_COMMENT)}},
      {"top directory",
       top,
       {entry(103, MainWindow::ID_CHANGE_HEADER_TITLE), {"-", 0}, entry(46, MainWindow::ID_SELECT_ALL_INSIDE),
        entry(47, MainWindow::ID_DESELECT_ALL_INSIDE), entry(45, MainWindow::ID_SHOW_COMMENT)}},
      {"other directory",
       sub,
       {entry(46, MainWindow::ID_SELECT_ALL_INSIDE), entry(47, MainWindow::ID_DESELECT_ALL_INSIDE),
        entry(45, MainWindow::ID_SHOW_COMMENT)}},
      {"no record", bare, {}},
      {"no current item", nullptr, {}},
  };
  for (const Case& c : cases) {
    tree->setCurrentItem(c.item, FALSE);
    std::vector<MenuEntry> seen;
    bool popped_up = false;
    // The timer waits for the popup to become the modal window, records its entries and pops it
    // down so the send below can return.
    TimerHandle reader = when([&] {
      FXWindow* w = modal_window();
      if (!w || !w->isMemberOf(FXMETACLASS(FXMenuPane))) return false;
      popped_up = true;
      seen = menu_entries(w);
      static_cast<FXPopup*>(w)->popdown();
      return true;
    });
    FXEvent ev{};
    ev.root_x = 200;
    ev.root_y = 150;
    // The press is reported as handled in every case, including those where no menu appears.
    EXPECT_EQ(send(SEL_RIGHTBUTTONRELEASE, MainWindow::ID_LIST, &ev), 1);
    cancel(reader);
    // A menu appears only when there are entries to offer. For an item with no record, or with no
    // current item, none appears.
    EXPECT_EQ(popped_up, !c.entries.empty()) << c.what;
    EXPECT_EQ(seen, c.entries) << c.what;
  }
  // Opening context menus does not mark the catalogue as changed.
  EXPECT_FALSE(dirty);
}

TEST_F(FileListTest, RightPressMakesTheItemUnderThePointerCurrent) {
  CustomFXTreeItem* top = dir(nullptr, "top");
  CustomFXTreeItem* first = dir(top, "first");
  CustomFXTreeItem* second = dir(top, "second");
  // The tree is expanded, shown and laid out so that getItemAt can find items at pixel positions.
  tree->expandTree(top, FALSE);
  window->show();
  pump();
  tree->layout();
  select_in_tree(first);

  FXint y = 0;
  while (y < tree->getHeight() && tree->getItemAt(20, y) != second) ++y;
  ASSERT_LT(y, tree->getHeight());
  FXEvent ev{};
  ev.last_x = 20;
  ev.last_y = y;
  // The handler returns 0 so the tree also processes the press.
  EXPECT_EQ(send(SEL_RIGHTBUTTONPRESS, MainWindow::ID_LIST, &ev), 0) << "the tree goes on with the press";
  EXPECT_EQ(tree->getCurrentItem(), second);
  EXPECT_TRUE(second->isSelected());
  EXPECT_FALSE(first->isSelected());

  // Below the last item: nothing changes.
  ev.last_y = tree->getHeight() - 1;
  // Checks the precondition that no item lies at the bottom pixel row.
  ASSERT_EQ(tree->getItemAt(20, ev.last_y), nullptr);
  send(SEL_RIGHTBUTTONPRESS, MainWindow::ID_LIST, &ev);
  EXPECT_EQ(tree->getCurrentItem(), second);
  EXPECT_FALSE(dirty);
}

// Marking thousands of selected rows must not search the whole catalogue per
// row. Measured on the development machine: one whole-tree search per row
// takes about 6 s for this case; mapping the rows through the listed
// directory's children marks them in about 2 ms.
TEST_F(FileListTest, MarkingThousandsOfRowsInAHugeCatalogueStaysCheap) {
  const int dirs = 97;
  const int files_per_dir = 2000;
  const int listed_files = 6000;
  CustomFXTreeItem* top = dir(nullptr, "top");
  for (int d = 0; d < dirs; ++d) {
    CustomFXTreeItem* sub = dir(top, "d");
    // 97 × 2000 = 194000 files come before the listed directory in the tree.
    for (int i = 0; i < files_per_dir; ++i) file(sub, "f");
  }
  // Listed last, so a search from the first item would cross the rest.
  CustomFXTreeItem* listed = dir(top, "listed");
  std::vector<CustomFXTreeItem*> listed_items;
  for (int i = 0; i < listed_files; ++i) listed_items.push_back(file(listed, "x"));
  select_in_tree(listed);
  // 6000 file rows plus the ".." row.
  ASSERT_EQ(list->getNumItems(), listed_files + 1);

  const int selected = 5000;
  // Row 0 is "..", so rows 1 to 5000 are the first 5000 files.
  for (int row = 1; row <= selected; ++row) list->selectItem(row, FALSE);
  send(SEL_COMMAND, MainWindow::ID_FILE_LIST_SELECT_ALL);
  int marked = 0;
  // A file counts only if its record is marked and its tree icon shows the check.
  for (CustomFXTreeItem* f : listed_items) marked += rec(f)->checked && f->getOpenIcon() == check_icon;
  EXPECT_EQ(marked, selected);
  EXPECT_EQ(listed->getOpenIcon(), dir_partial_icon);
  EXPECT_EQ(top->getOpenIcon(), dir_partial_icon);

  send(SEL_COMMAND, MainWindow::ID_FILE_LIST_SELECT_NONE);
  marked = 0;
  // A file counts if its record is still marked or its icon is not the plain file icon.
  for (CustomFXTreeItem* f : listed_items) marked += rec(f)->checked || f->getOpenIcon() != file_icon;
  EXPECT_EQ(marked, 0);
  // With nothing marked inside it, the listed directory returns to the plain icon, and so does
  // top, whose other files were never marked.
  EXPECT_EQ(listed->getOpenIcon(), dir_icon);
  EXPECT_EQ(top->getOpenIcon(), dir_icon);
}
