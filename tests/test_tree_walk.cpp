// The depth-first, post-order tree walker.

#include <fx.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui_harness.h"
#include "test_support.h"
#include "tree_callbacks/TreeCallback.h"
#include "widgets/CustomFXTreeList.h"

namespace {

// Records "L:label" for leaves and "B:label" for branches; stops the walk at
// the item labelled stop_at.
class Recorder : public TreeCallbackFunction<CustomFXTreeItem> {
 public:
  std::vector<std::string> calls;
  std::string stop_at;

  bool process_branch(CustomFXTreeItem& item) override { return note("B:", item); }
  bool process_leaf(CustomFXTreeItem& item) override { return note("L:", item); }

 private:
  bool note(const char* kind, CustomFXTreeItem& item) {
    std::string label = item.getText().text();
    calls.push_back(kind + label);
    return label != stop_at;
  }
};

class TreeWalk : public ::testing::Test {
 protected:
  std::unique_ptr<FXMainWindow> shell{new FXMainWindow(test_app(), "walk")};
  CustomFXTreeList* tree = new CustomFXTreeList(shell.get());

  CustomFXTreeItem* add(CustomFXTreeItem* parent, const char* label) { return tree->appendItem(parent, label); }
};

TEST_F(TreeWalk, EmptyTreeCallsNothing) {
  Recorder r;
  EXPECT_FALSE(TreeCallback(*tree).invoke(r));
  EXPECT_TRUE(r.calls.empty());
}

TEST_F(TreeWalk, LoneTopDirectoryIsOneLeaf) {
  add(nullptr, "top");
  Recorder r;
  EXPECT_FALSE(TreeCallback(*tree).invoke(r));
  EXPECT_EQ(r.calls, (std::vector<std::string>{"L:top"}));
}

TEST_F(TreeWalk, DescendantsComeBeforeTheirDirectory) {
  CustomFXTreeItem* top = add(nullptr, "top");
  CustomFXTreeItem* sub = add(top, "sub");
  add(sub, "file");
  Recorder r;
  EXPECT_FALSE(TreeCallback(*tree).invoke(r));
  EXPECT_EQ(r.calls, (std::vector<std::string>{"L:file", "B:sub", "B:top"}));
}

TEST_F(TreeWalk, SiblingsInTreeOrderAcrossLevelsAndTopItems) {
  CustomFXTreeItem* top1 = add(nullptr, "top1");
  CustomFXTreeItem* a = add(top1, "a");
  add(a, "x");
  CustomFXTreeItem* y = add(a, "y");
  add(y, "y1");
  add(top1, "b");
  add(nullptr, "top2");
  Recorder r;
  EXPECT_FALSE(TreeCallback(*tree).invoke(r));
  EXPECT_EQ(r.calls, (std::vector<std::string>{"L:x", "L:y1", "B:y", "B:a", "L:b", "B:top1", "L:top2"}));
}

TEST_F(TreeWalk, CallbackReturningFalseEndsTheWholeWalk) {
  CustomFXTreeItem* top1 = add(nullptr, "top1");
  CustomFXTreeItem* a = add(top1, "a");
  add(a, "x");
  add(a, "y");
  add(top1, "b");
  add(nullptr, "top2");
  Recorder r;
  r.stop_at = "a";
  EXPECT_TRUE(TreeCallback(*tree).invoke(r));
  EXPECT_EQ(r.calls, (std::vector<std::string>{"L:x", "L:y", "B:a"}));
}

TEST_F(TreeWalk, TraverseCoversOnlyTheItemsBelow) {
  CustomFXTreeItem* top1 = add(nullptr, "top1");
  CustomFXTreeItem* a = add(top1, "a");
  add(a, "x");
  add(top1, "b");
  add(nullptr, "top2");
  Recorder r;
  EXPECT_FALSE(TreeCallback(*tree).traverse(r, a));
  EXPECT_EQ(r.calls, (std::vector<std::string>{"L:x"}));
  Recorder none;
  EXPECT_FALSE(TreeCallback(*tree).traverse(none, a->getFirst()));
  EXPECT_TRUE(none.calls.empty());
}

TEST_F(TreeWalk, HundredThousandLevelsOnASmallStack) {
  const int depth = 100000;
  CustomFXTreeItem* item = nullptr;
  for (int i = 0; i < depth; ++i) item = add(item, i == depth - 1 ? "deepest" : "d");
  add(nullptr, "last");
  Recorder r;
  bool stopped = true;
  // A walk that recursed once per level would overflow this stack long before
  // 100,000 levels.
  run_on_small_stack([&] { stopped = TreeCallback(*tree).invoke(r); }, 256 * 1024);
  EXPECT_FALSE(stopped);
  ASSERT_EQ(r.calls.size(), static_cast<size_t>(depth) + 1);
  EXPECT_EQ(r.calls.front(), "L:deepest");
  EXPECT_EQ(r.calls[depth - 1], "B:d");
  EXPECT_EQ(r.calls.back(), "L:last");
}

}  // namespace
