// The tree and the file list following each other, double-clicks on rows
// and the list's context menu, in a real window driven like a user would.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "file_list_fixture.h"
#include "gui_harness.h"
#include "vantis.h"

namespace {

// Builds the tree top/a/x, top/b/c/y and top/f1..f3, then selects top so the file list shows top's
// entries. If the base fixture skipped the test, nothing is built.
class NavigationTest : public FileListTest {
 protected:
  // top / a (file x), b (subdirectory c holding y), files f1, f2, f3.
  void SetUp() override {
    FileListTest::SetUp();
    if (IsSkipped()) return;
    top = dir(nullptr, "top");
    a = dir(top, "a");
    x = file(a, "x");
    b = dir(top, "b");
    c = dir(b, "c");
    y = file(c, "y");
    f1 = file(top, "f1");
    f2 = file(top, "f2");
    f3 = file(top, "f3");
    show_list();
    select_in_tree(top);
  }

  // Captures stdout only while `action` runs and returns the log lines parsed from it.
  std::vector<std::string> logged(const std::function<void()>& action) {
    testing::internal::CaptureStdout();
    action();
    return log_messages(testing::internal::GetCapturedStdout());
  }
  static bool has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // Walks items from the first via `getBelow`. It returns the selected item only when exactly one
  // is selected, otherwise null, so a stray second selection fails the comparisons.
  CustomFXTreeItem* tree_selection() const {
    CustomFXTreeItem* found = nullptr;
    int count = 0;
    for (CustomFXTreeItem* i = tree->getFirstItem(); i; i = static_cast<CustomFXTreeItem*>(i->getBelow()))
      if (i->isSelected()) {
        found = i;
        ++count;
      }
    return count == 1 ? found : nullptr;
  }

  // The entries of the list's context menu as it pops up now.
  std::vector<MenuEntry> list_menu() {
    std::vector<MenuEntry> seen;
    // The right-button handler below is called directly. The menu is therefore read and popped
    // down from a watcher set up beforehand, which returns true once it has seen a menu pane. If
    // no menu appears, `cancel` removes the watcher and `seen` stays empty.
    TimerHandle reader = when([&] {
      FXWindow* w = modal_window();
      if (!w || !w->isMemberOf(FXMETACLASS(FXMenuPane))) return false;
      seen = menu_entries(w);
      static_cast<FXPopup*>(w)->popdown();
      return true;
    });
    // Only the root coordinates are set; they give the menu a screen position.
    FXEvent ev{};
    ev.root_x = 300;
    ev.root_y = 200;
    window->handle(list, FXSEL(SEL_RIGHTBUTTONRELEASE, MainWindow::ID_FILELIST), &ev);
    cancel(reader);
    return seen;
  }

  CustomFXTreeItem *top, *a, *x, *b, *c, *y, *f1, *f2, *f3;
};

}  // namespace

// A single click selects the row's item in the tree, but neither the tree's current item nor the
// listed directory changes. Only the logged sync shows it.
TEST_F(NavigationTest, ClickingARowSelectsItsEntryInTheTreeButKeepsTheCurrentItem) {
  auto lines = logged([&] { click_row(row_of(f2)); });
  EXPECT_TRUE(has(lines, "sync_tree_to_filelist"));
  EXPECT_TRUE(has(lines, "performing tree->filelist sync"));
  EXPECT_EQ(tree_selection(), f2);
  EXPECT_EQ(tree->getCurrentItem(), top);
  EXPECT_EQ(window->get_listed_item(), top) << "the list stays as it is";

  click_row(row_of(b));
  EXPECT_EQ(tree_selection(), b);
  EXPECT_FALSE(dirty);
}

// After entering b, row 0 is the ".." link. Clicking it logs a desync warning and skips the sync,
// so the tree selection stays as it was.
TEST_F(NavigationTest, SelectingTheUpRowWarnsAndLeavesTheTree) {
  click_row(row_of(b), 0, 2);
  ASSERT_EQ(window->get_listed_item(), b);
  ASSERT_TRUE(as_link(list->getItemData(0)));
  CustomFXTreeItem* before = tree_selection();
  auto lines = logged([&] { click_row(0); });
  EXPECT_TRUE(has(lines, "warning: filelist/tree desync!"));
  EXPECT_FALSE(has(lines, "performing tree->filelist sync"));
  EXPECT_EQ(tree_selection(), before);
  EXPECT_EQ(window->get_listed_item(), b);
}

// Double-clicking a directory row lists it with ".." first. Going back up logs "moving to 1" and
// puts the list's current row on the directory just left: c at row 1, then b in top's listing.
TEST_F(NavigationTest, IntoASubdirectoryAndBackUpFocusesTheDirectoryJustLeft) {
  auto lines = logged([&] { click_row(row_of(b), 0, 2); });
  EXPECT_TRUE(has(lines, "file list dblclick"));
  EXPECT_EQ(window->get_listed_item(), b);
  EXPECT_EQ(row_texts()[0], "..");
  EXPECT_EQ(row_of(c), 1);
  EXPECT_EQ(tree_selection(), b);
  EXPECT_EQ(tree->getCurrentItem(), top) << "the tree's current item stays";

  click_row(row_of(c), 0, 2);
  EXPECT_EQ(window->get_listed_item(), c);
  lines = logged([&] { click_row(0, 0, 2); });
  EXPECT_EQ(window->get_listed_item(), b);
  EXPECT_TRUE(has(lines, "moving to 1"));
  EXPECT_EQ(list->getCurrentItem(), row_of(c));
  EXPECT_TRUE(b->isExpanded());
  EXPECT_EQ(tree_selection(), b);

  click_row(0, 0, 2);
  EXPECT_EQ(window->get_listed_item(), top);
  EXPECT_EQ(list->getCurrentItem(), row_of(b));
  EXPECT_FALSE(as_link(list->getItemData(0))) << "no way up from the top directory's listing";
  EXPECT_FALSE(dirty);
}

// Double-clicking a file row toggles its flag, its list mini icon, its tree icons and its parent's
// state. `dirty` stays true after the second toggle too.
TEST_F(NavigationTest, DoubleClickingAFileRowTogglesItsMarkEverywhere) {
  click_row(row_of(f1), 0, 2);
  EXPECT_TRUE(rec(f1)->checked);
  EXPECT_EQ(list->getItemMiniIcon(row_of(f1)), check_icon);
  EXPECT_EQ(f1->getOpenIcon(), check_icon);
  EXPECT_EQ(top->getOpenIcon(), dir_partial_icon);
  EXPECT_TRUE(dirty);

  click_row(row_of(f1), 0, 2);
  EXPECT_FALSE(rec(f1)->checked);
  EXPECT_EQ(list->getItemMiniIcon(row_of(f1)), file_icon);
  EXPECT_EQ(f1->getClosedIcon(), file_icon);
  EXPECT_EQ(top->getOpenIcon(), dir_icon);
  EXPECT_TRUE(dirty) << "twice is still a change";
  EXPECT_EQ(window->get_listed_item(), top);
}

// No selection offers only select-by-mask. One row adds the comment entry and a separator. Several
// rows offer select all and select none instead of the comment.
TEST_F(NavigationTest, ContextMenuDependsOnHowManyRowsAreSelected) {
  const std::vector<MenuEntry> none{entry(104, MainWindow::ID_FILE_LIST_SELECT_MASK)};
  const std::vector<MenuEntry> one{entry(45, MainWindow::ID_SHOW_COMMENT_FILELIST), {"-", 0},
                                   entry(104, MainWindow::ID_FILE_LIST_SELECT_MASK)};
  const std::vector<MenuEntry> more{entry(42, MainWindow::ID_FILE_LIST_SELECT_ALL),
                                    entry(43, MainWindow::ID_FILE_LIST_SELECT_NONE), {"-", 0},
                                    entry(104, MainWindow::ID_FILE_LIST_SELECT_MASK)};
  EXPECT_EQ(list_menu(), none);
  click_row(row_of(f1));
  EXPECT_EQ(list_menu(), one);
  // Shift selects f1 through f3; Control then deselects f2 and f3, leaving one row.
  click_row(row_of(f3), SHIFTMASK);
  EXPECT_EQ(selected_rows(), (std::vector<FXint>{row_of(f1), row_of(f2), row_of(f3)}));
  EXPECT_EQ(list_menu(), more);
  EXPECT_EQ(selected_rows(), (std::vector<FXint>{row_of(f1), row_of(f2), row_of(f3)}))
      << "the right button leaves the selection";
  click_row(row_of(f2), CONTROLMASK);
  click_row(row_of(f3), CONTROLMASK);
  EXPECT_EQ(list_menu(), one);
  EXPECT_FALSE(dirty);
}

// In big's listing row 0 is "..", so the 3000 files fill rows 1 to 3000. The last row is scrolled
// into view before it is shift-clicked.
TEST_F(NavigationTest, ShiftClickOverManyRowsSelectsThemAndTheTreeFollowsTheClickedRow) {
  CustomFXTreeItem* big = dir(top, "big");
  std::vector<CustomFXTreeItem*> files;
  for (int i = 0; i < 3000; ++i) files.push_back(file(big, ("n" + std::to_string(10000 + i)).c_str()));
  select_in_tree(big);
  click_row(1);
  list->makeItemVisible(list->getNumItems() - 1);
  click_row(list->getNumItems() - 1, SHIFTMASK);
  EXPECT_EQ(selected_rows().size(), 3000u);
  EXPECT_EQ(tree_selection(), files.back());
  EXPECT_EQ(tree->getCurrentItem(), big);
}
