// The sort buttons of the main window: the order each press installs, the
// arrows, and the order kept when the list is filled again.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/file_list_sort.h"
#include "file_list_fixture.h"
#include "vantis.h"

namespace {

// Drives the main window's sort buttons by message, then reads back the rows and the five button
// icons, so every check sees what a click would leave on screen.
class SortButtonsTest : public FileListTest {
 protected:
  // Sends the same SEL_COMMAND the button would send; the tests read the list right after, so the
  // re-sort is done by the time handle returns.
  void press(FXSelector id) { window->handle(window, FXSEL(SEL_COMMAND, id), nullptr); }

  // The names of the rows, ".." included.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    // Keeps only the text before the first tab, the name column, so the size and time columns of a
    // row never enter the comparison.
    for (FXint i = 0; i < list->getNumItems(); ++i) out.push_back(list->getItemText(i).section('\t', 0).text());
    return out;
  }
  // The five buttons' arrows, "u" for arrow_up and "d" for arrow_down, in
  // the order name, size, mtime, ctime, atime.
  std::string arrows() const {
    std::string out;
    for (FXButton* b : {window->sort_btn_name, window->sort_btn_size, window->sort_btn_mtime, window->sort_btn_ctime,
                        window->sort_btn_atime})
      out += b->getIcon() == arrow_up ? "u" : b->getIcon() == arrow_down ? "d" : "?";
    return out;
  }

  // Each time is set on the entry's record after it is built, so each key gets its own order.
  // Below, ascending mtime gives two, three hundred, ten; ctime gives ten, two, three hundred;
  // atime gives three hundred, ten, two.
  CustomFXTreeItem* timed(CustomFXTreeItem* parent, const char* name, FXulong size, FXint mtime, FXint ctime,
                          FXint atime) {
    CustomFXTreeItem* item = file(parent, name, size);
    rec(item)->utc_mtime = mtime;
    rec(item)->utc_ctime = ctime;
    rec(item)->utc_atime = atime;
    return item;
  }
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(SortButtonsTest, StartsWithNameAscendingSoTheFirstNamePressSortsDescending) {
  EXPECT_EQ(list->getSortFunc(), name_sort_func_asc);
  EXPECT_EQ(arrows(), "udddd");
  EXPECT_FALSE(window->file_list_sort_name_dir_asc);

  CustomFXTreeItem* top = dir(nullptr, "top");
  for (const char* name : {"b", "B", "a"}) file(top, name);
  select_in_tree(top);
  // Byte order puts "B" (66) before "a" (97) and "b" (98); top sits at the top level, so no ".."
  // row is shown.
  EXPECT_EQ(names(), (Names{"B", "a", "b"}));
  press(MainWindow::ID_SORT_BUTTON_NAME);
  EXPECT_EQ(names(), (Names{"b", "a", "B"}));
  EXPECT_EQ(arrows(), "ddddd");
  press(MainWindow::ID_SORT_BUTTON_NAME);
  EXPECT_EQ(names(), (Names{"B", "a", "b"}));
  EXPECT_EQ(arrows(), "udddd");
}

TEST_F(SortButtonsTest, EachPressAlternatesItsKeyAndResetsTheOthers) {
  CustomFXTreeItem* top = dir(nullptr, "top");
  CustomFXTreeItem* sub = dir(top, "sub");
  dir(sub, "five", 5);
  dir(sub, "one", 1);
  timed(sub, "ten", 10, 300, 100, 200);
  timed(sub, "two", 2, 100, 200, 300);
  timed(sub, "three hundred", 300, 200, 300, 100);
  select_in_tree(sub);
  // Each step is one press, with the rows and arrows expected after it. Directories five and one
  // always come before the files. Under the size key they follow their own sizes: one (1) before
  // five (5) when ascending.
  struct Step {
    FXSelector button;
    Names order;
    const char* arrows;
  } steps[] = {
      {MainWindow::ID_SORT_BUTTON_SIZE, {"..", "one", "five", "two", "ten", "three hundred"}, "duddd"},
      {MainWindow::ID_SORT_BUTTON_SIZE, {"..", "five", "one", "three hundred", "ten", "two"}, "ddddd"},
      // The size presses reset the name key: ascending again.
      {MainWindow::ID_SORT_BUTTON_NAME, {"..", "five", "one", "ten", "three hundred", "two"}, "udddd"},
      // Time keys leave the directories in tree order.
      {MainWindow::ID_SORT_BUTTON_MTIME, {"..", "five", "one", "two", "three hundred", "ten"}, "ddudd"},
      {MainWindow::ID_SORT_BUTTON_MTIME, {"..", "five", "one", "ten", "three hundred", "two"}, "ddddd"},
      {MainWindow::ID_SORT_BUTTON_CTIME, {"..", "five", "one", "ten", "two", "three hundred"}, "dddud"},
      {MainWindow::ID_SORT_BUTTON_ATIME, {"..", "five", "one", "three hundred", "ten", "two"}, "ddddu"},
      {MainWindow::ID_SORT_BUTTON_CTIME, {"..", "five", "one", "ten", "two", "three hundred"}, "dddud"},
      {MainWindow::ID_SORT_BUTTON_CTIME, {"..", "five", "one", "three hundred", "two", "ten"}, "ddddd"},
  };
  // n labels each failure with the index of its step.
  int n = 0;
  for (const Step& step : steps) {
    press(step.button);
    EXPECT_EQ(names(), step.order) << "step " << n;
    EXPECT_EQ(arrows(), step.arrows) << "step " << n;
    ++n;
  }
  EXPECT_FALSE(dirty) << "sorting changes nothing that is saved";
}

TEST_F(SortButtonsTest, ARefilledListKeepsTheChosenOrder) {
  CustomFXTreeItem* top = dir(nullptr, "top");
  CustomFXTreeItem* a = dir(top, "a");
  CustomFXTreeItem* b = dir(top, "b");
  for (const char* name : {"x", "yy", "zzz"}) file(a, name, std::string(name).size());
  for (const char* name : {"p", "qqq", "rr"}) file(b, name, std::string(name).size());
  select_in_tree(a);
  press(MainWindow::ID_SORT_BUTTON_SIZE);
  press(MainWindow::ID_SORT_BUTTON_SIZE);
  // Size descending in a: zzz (3), yy (2), x (1).
  EXPECT_EQ(names(), (Names{"..", "zzz", "yy", "x"}));
  select_in_tree(b);
  // b was filled as p, qqq, rr but shows qqq (3), rr (2), p (1), so the chosen key is applied to
  // every refill, not only to the list that was sorted.
  EXPECT_EQ(names(), (Names{"..", "qqq", "rr", "p"}));
  // Selecting another directory and then a again makes the list refill a from the tree.
  select_in_tree(top);
  select_in_tree(a);
  EXPECT_EQ(names(), (Names{"..", "zzz", "yy", "x"}));
  EXPECT_EQ(arrows(), "ddddd");

  // Under a time key, directories come in the order of the tree.
  CustomFXTreeItem* c = dir(top, "c");
  dir(c, "zeta");
  dir(c, "alpha");
  select_in_tree(c);
  press(MainWindow::ID_SORT_BUTTON_NAME);
  ASSERT_EQ(names(), (Names{"..", "alpha", "zeta"}));
  press(MainWindow::ID_SORT_BUTTON_ATIME);
  EXPECT_EQ(names(), (Names{"..", "alpha", "zeta"})) << "a time sort leaves directories where they are";
  select_in_tree(top);
  select_in_tree(c);
  // Refilled under the atime key, the directories come in creation order, zeta then alpha, not the
  // alphabetical order shown just before.
  EXPECT_EQ(names(), (Names{"..", "zeta", "alpha"}));
}
