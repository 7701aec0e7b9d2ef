// Tri-state marking on a tree that is never shown: the rules that decide a
// directory's icon, and that none of the walks needs stack per tree level.

#include <gtest/gtest.h>

#include <memory>

#include "catalogue/marking.h"
#include "gui_harness.h"
#include "shared_icons.h"
#include "test_support.h"
#include "vantis.h"
#include "widgets/CustomFXTreeList.h"

namespace {

// Fixture for the marking tests. SetUp and TearDown both reset `dirty`, so each test reads only
// the changes it made itself. The list is created as a child of `shell` and is never deleted here;
// only the shell is.
class Marking : public ::testing::Test {
 protected:
  // The shared icons must exist before any item is added, because every assertion compares an
  // item's icon pointer against `check_icon`, `file_icon`, `dir_icon`, `dir_partial_icon` or
  // `dir_full_icon`.
  void SetUp() override {
    create_shared_icons(test_app());
    shell = std::make_unique<FXMainWindow>(test_app(), "marking");
    list = new CustomFXTreeList(shell.get());
    dirty = false;
  }
  void TearDown() override {
    // The window, and the list inside it, goes away before the shared icons that its items point
    // to.
    shell.reset();
    delete_shared_icons();
    dirty = false;
  }

  CustomFXTreeItem* dir(CustomFXTreeItem* parent, const char* name) { return add_dir(*list, parent, name); }
  CustomFXTreeItem* file(CustomFXTreeItem* parent, const char* name, bool checked = false) {
    return add_file(*list, parent, name, 0, checked);
  }
  // Reads the flag stored in the item's file record, not its icon, so a test can check the flag
  // and the icons separately.
  static bool checked(CustomFXTreeItem* item) { return as_file(item->getData())->checked; }

  std::unique_ptr<FXMainWindow> shell;
  CustomFXTreeList* list = nullptr;
};

}  // namespace

// `set_file_mark` returns true for a file item and sets the flag, the open icon and the closed
// icon together. A directory, an item without data, or null gives false, and the directory keeps
// `dir_icon`.
TEST_F(Marking, FileMarkMovesFlagAndBothIconsTogether) {
  CustomFXTreeItem* f = file(nullptr, "a");
  EXPECT_TRUE(set_file_mark(f, true));
  EXPECT_TRUE(checked(f));
  EXPECT_EQ(f->getOpenIcon(), check_icon);
  EXPECT_EQ(f->getClosedIcon(), check_icon);
  EXPECT_TRUE(set_file_mark(f, false));
  EXPECT_EQ(f->getOpenIcon(), file_icon);
  EXPECT_EQ(f->getClosedIcon(), file_icon);

  CustomFXTreeItem* d = dir(nullptr, "d");
  // Appended directly with no data pointer, so it has no file record behind it.
  CustomFXTreeItem* bare = list->appendItem(nullptr, "bare", dir_icon, dir_icon, nullptr);
  EXPECT_FALSE(set_file_mark(d, true));
  EXPECT_FALSE(set_file_mark(bare, true));
  EXPECT_FALSE(set_file_mark(nullptr, true));
  EXPECT_EQ(d->getOpenIcon(), dir_icon);
}

// An empty subdirectory counts as unmarked (`dir_icon`). So `top` stays partial even after every
// file under it is marked, and `set_checked_recur` both sets `dirty` and recomputes the directory
// icons.
TEST_F(Marking, EmptySubdirectoryKeepsItsParentPartialEvenAfterMarkAllInside) {
  CustomFXTreeItem* top = dir(nullptr, "top");
  CustomFXTreeItem* empty = dir(top, "empty");
  CustomFXTreeItem* f1 = file(top, "f1");
  CustomFXTreeItem* f2 = file(top, "f2");

  set_checked_recur(top, true);
  EXPECT_TRUE(dirty);
  EXPECT_TRUE(checked(f1));
  EXPECT_TRUE(checked(f2));
  EXPECT_EQ(f1->getOpenIcon(), check_icon);
  EXPECT_EQ(empty->getOpenIcon(), dir_icon);
  EXPECT_EQ(top->getOpenIcon(), dir_partial_icon);
  EXPECT_EQ(top->getClosedIcon(), dir_partial_icon);

  // The same rule in the bottom-up pass that follows a load.
  set_checked_recur(top, false);
  // Only the files are marked here. Directory icons are left stale for the bottom-up pass, whose
  // return value is top's state: 1 means partial.
  set_file_mark(f1, true);
  set_file_mark(f2, true);
  EXPECT_EQ(update_children_items(top), 1);
  EXPECT_EQ(top->getOpenIcon(), dir_partial_icon);
}

// A climb from `sub`: sub is full because its only file is marked, and top is full because its
// only child is full. Setting one file mark and climbing leaves `dirty` untouched.
TEST_F(Marking, OnlyFileOfOnlySubdirectoryFillsBothDirectories) {
  CustomFXTreeItem* top = dir(nullptr, "top");
  CustomFXTreeItem* sub = dir(top, "sub");
  CustomFXTreeItem* f = file(sub, "f");
  set_file_mark(f, true);
  update_parent_item(sub);
  EXPECT_EQ(sub->getOpenIcon(), dir_full_icon);
  EXPECT_EQ(top->getOpenIcon(), dir_full_icon);
  EXPECT_EQ(top->getClosedIcon(), dir_full_icon);
  EXPECT_FALSE(dirty) << "recomputing icons alone is no change of the catalogue";
}

// A partial child makes its parent partial even when the parent's own file is marked. The climb
// and the bottom-up pass agree on 1.
TEST_F(Marking, PartialChildWithMarkedFileIsPartial) {
  CustomFXTreeItem* top = dir(nullptr, "top");
  CustomFXTreeItem* sub = dir(top, "sub");
  file(sub, "in1", true);
  file(sub, "in2");
  file(top, "f", true);
  update_parent_item(sub);
  EXPECT_EQ(sub->getOpenIcon(), dir_partial_icon);
  EXPECT_EQ(top->getOpenIcon(), dir_partial_icon);
  EXPECT_EQ(update_children_items(top), 1);
  EXPECT_EQ(top->getOpenIcon(), dir_partial_icon);
}

// Climb from b. b and a are full, but top is partial because `other` is unmarked. Unmarking f
// returns all three to `dir_icon`. With `other` marked instead, a clears while top stays partial.
TEST_F(Marking, UnmarkingTheLastMarkClearsEveryAncestorWithoutOtherMarks) {
  CustomFXTreeItem* top = dir(nullptr, "top");
  CustomFXTreeItem* a = dir(top, "a");
  CustomFXTreeItem* b = dir(a, "b");
  CustomFXTreeItem* f = file(b, "f");
  CustomFXTreeItem* other = file(top, "other");
  set_file_mark(f, true);
  update_parent_item(b);
  EXPECT_EQ(b->getOpenIcon(), dir_full_icon);
  EXPECT_EQ(a->getOpenIcon(), dir_full_icon);
  EXPECT_EQ(top->getOpenIcon(), dir_partial_icon);

  set_file_mark(f, false);
  update_parent_item(b);
  EXPECT_EQ(b->getOpenIcon(), dir_icon);
  EXPECT_EQ(a->getOpenIcon(), dir_icon);
  EXPECT_EQ(top->getOpenIcon(), dir_icon);

  // With another mark higher up, that ancestor stays partial.
  set_file_mark(other, true);
  set_file_mark(f, true);
  update_parent_item(b);
  set_file_mark(f, false);
  update_parent_item(b);
  EXPECT_EQ(a->getOpenIcon(), dir_icon);
  EXPECT_EQ(top->getOpenIcon(), dir_partial_icon);
}

// A climb that starts at a directory with no children stops at once. A climb from null does
// nothing and must not crash.
TEST_F(Marking, DirectoryWithoutChildrenStopsTheClimb) {
  CustomFXTreeItem* top = dir(nullptr, "top");
  CustomFXTreeItem* empty = dir(top, "empty");
  file(top, "f", true);
  // top is stale on purpose: a climb from an empty directory must not reach it.
  update_parent_item(empty);
  EXPECT_EQ(empty->getOpenIcon(), dir_icon);
  EXPECT_EQ(top->getOpenIcon(), dir_icon);
  update_parent_item(nullptr);
}

// `set_checked_recur` on d1 reaches f1, f2, f3 and g3 three levels down, but not f0 beside it, so
// top is partial (1). Marking all from top makes every directory full. Unmarking all resets every
// icon and sets `dirty` again. A null root leaves `dirty` false.
TEST_F(Marking, MarkAllInsideReachesEveryDepthAndUnmarkAllUndoesIt) {
  CustomFXTreeItem* top = dir(nullptr, "top");
  CustomFXTreeItem* d1 = dir(top, "d1");
  CustomFXTreeItem* d2 = dir(d1, "d2");
  CustomFXTreeItem* d3 = dir(d2, "d3");
  CustomFXTreeItem* files[] = {file(top, "f0"), file(d1, "f1"), file(d2, "f2"), file(d3, "f3"), file(d3, "g3")};
  CustomFXTreeItem* dirs[] = {top, d1, d2, d3};

  set_checked_recur(d1, true);
  EXPECT_TRUE(dirty);
  EXPECT_FALSE(checked(files[0])) << "a sibling of the marked directory";
  for (int i = 1; i < 5; ++i) EXPECT_TRUE(checked(files[i])) << i;
  EXPECT_EQ(d3->getOpenIcon(), dir_full_icon);
  EXPECT_EQ(d2->getOpenIcon(), dir_full_icon);
  EXPECT_EQ(d1->getOpenIcon(), dir_full_icon);
  EXPECT_EQ(top->getOpenIcon(), dir_partial_icon);

  set_checked_recur(top, true);
  for (CustomFXTreeItem* d : dirs) EXPECT_EQ(d->getOpenIcon(), dir_full_icon) << d->getText().text();

  dirty = false;
  set_checked_recur(top, false);
  EXPECT_TRUE(dirty);
  for (CustomFXTreeItem* f : files) EXPECT_EQ(f->getOpenIcon(), file_icon);
  for (CustomFXTreeItem* d : dirs) EXPECT_EQ(d->getOpenIcon(), dir_icon) << d->getText().text();

  dirty = false;
  set_checked_recur(nullptr, true);
  EXPECT_FALSE(dirty);
}

// `update_children_items` returns -1 for null and 2 for the marked leaf `lone`, without setting
// `dirty`. For directories it returns the state it derives (full 2, none 0, top 1) and does set
// `dirty`, unlike the climb in the test above.
TEST_F(Marking, BottomUpPassGivesEachDirectoryItsState) {
  EXPECT_EQ(update_children_items(nullptr), -1);
  CustomFXTreeItem* lone = file(nullptr, "lone", true);
  EXPECT_EQ(update_children_items(lone), 2);
  EXPECT_FALSE(dirty) << "a leaf changes nothing";

  CustomFXTreeItem* top = dir(nullptr, "top");
  CustomFXTreeItem* full = dir(top, "full");
  file(full, "a", true);
  file(full, "b", true);
  CustomFXTreeItem* none = dir(top, "none");
  file(none, "c");
  CustomFXTreeItem* empty = dir(top, "empty");
  EXPECT_EQ(update_children_items(full), 2);
  EXPECT_EQ(update_children_items(none), 0);
  EXPECT_EQ(update_children_items(top), 1);
  EXPECT_TRUE(dirty);
  EXPECT_EQ(full->getOpenIcon(), dir_full_icon);
  EXPECT_EQ(none->getOpenIcon(), dir_icon);
  EXPECT_EQ(empty->getOpenIcon(), dir_icon);
  EXPECT_EQ(top->getOpenIcon(), dir_partial_icon);
}

// `derive_directory_marks` covers every top-level directory, including one whose only mark lies a
// level down (c through c1).
TEST_F(Marking, EveryTopLevelDirectoryIsDerived) {
  CustomFXTreeItem* a = dir(nullptr, "a");
  file(a, "a1", true);
  CustomFXTreeItem* b = dir(nullptr, "b");
  file(b, "b1");
  file(b, "b2", true);
  CustomFXTreeItem* c = dir(nullptr, "c");
  CustomFXTreeItem* c1 = dir(c, "c1");
  file(c1, "c11", true);
  CustomFXTreeItem* d = dir(nullptr, "d");
  file(d, "d1");

  derive_directory_marks(*list);
  EXPECT_EQ(dir_mark_state(a), 2);
  EXPECT_EQ(dir_mark_state(b), 1);
  EXPECT_EQ(dir_mark_state(c), 2);
  EXPECT_EQ(dir_mark_state(c1), 2);
  EXPECT_EQ(dir_mark_state(d), 0);
}

// Only the open icon is read. Anything other than the three directory icons, including
// `check_icon`, a null icon and a null item, gives 0.
TEST_F(Marking, StateIsReadFromTheIcon) {
  CustomFXTreeItem* d = dir(nullptr, "d");
  struct Case {
    FXIcon* icon;
    int state;
  } cases[] = {{dir_icon, 0}, {dir_partial_icon, 1}, {dir_full_icon, 2}, {check_icon, 0}, {nullptr, 0}};
  for (const Case& c : cases) {
    d->setOpenIcon(c.icon);
    EXPECT_EQ(dir_mark_state(d), c.state);
  }
  EXPECT_EQ(dir_mark_state(nullptr), 0);
}

// One chain of 100,000 directories with a single marked file at the bottom. Results are copied out
// of the small-stack run and checked afterwards.
TEST_F(Marking, HundredThousandLevelsNeedNoStackPerLevel) {
  const int depth = 100000;
  CustomFXTreeItem* top = dir(nullptr, "top");
  CustomFXTreeItem* d = top;
  for (int i = 1; i < depth; ++i) d = dir(d, "d");
  CustomFXTreeItem* deepest = d;
  CustomFXTreeItem* f = file(deepest, "f", true);

  int top_after_derive = -1, top_after_unmark = -1, full_after_climb = 0, state_after_mark = -1;
  // 256 KiB cannot hold 100,000 frames of any walk that recurses per level.
  run_on_small_stack(
      [&] {
        derive_directory_marks(*list);
        top_after_derive = dir_mark_state(top);
        set_checked_recur(top, false);
        top_after_unmark = dir_mark_state(top);
        set_file_mark(f, true);
        update_parent_item(deepest);
        // Counts the full directories from the deepest up to top. All 100,000 must be full again
        // after re-marking f and climbing.
        for (FXTreeItem* i = deepest; i; i = i->getParent()) full_after_climb += dir_mark_state(i) == 2;
        state_after_mark = update_children_items(top);
      },
      256 * 1024);
  EXPECT_EQ(top_after_derive, 2);
  EXPECT_EQ(top_after_unmark, 0);
  EXPECT_EQ(full_after_climb, depth);
  EXPECT_EQ(state_after_mark, 2);
}
