/*
 * Tests the custom tree list and its items: grouped size text and which records show it, insertion
 * notifications and the current item, and layout flags that stay clear until recalculation is
 * enabled. Also covered are moving a staging catalogue into a tree, item widths that cache the
 * measured size text, and labels lent from the catalogue store. ProbeTree exposes the protected
 * layout flags, and Recorder, set as the tree's target, keeps the type of each message the tree
 * sends. TreeWidget builds its tree in a shell that is never created; TreeDrawing creates one so
 * the font can measure text.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui_harness.h"
#include "test_support.h"
#include "vantis.h"
#include "widgets/CustomFXTreeList.h"

namespace {

// getSizeString appends to out and returns it, so an empty out yields the digits alone.
std::string size_text(FXulong v) {
  FXString out;
  return CustomFXTreeItem::getSizeString(v, out).text();
}

// Exposes the layout flags, and records the notifications the tree sends.
class ProbeTree : public CustomFXTreeList {
 public:
  ProbeTree(FXComposite* p, FXObject* tgt) : CustomFXTreeList(p, tgt, 1, TREELIST_SINGLESELECT) {}
  // Either flag set means a layout is still pending.
  bool needs_layout() const { return (flags & (FLAG_RECALC | FLAG_DIRTY)) != 0; }
  // Cleared so a test can see whether later insertions set them again.
  void mark_laid_out() { flags &= ~(FLAG_RECALC | FLAG_DIRTY); }
};

class Recorder : public FXObject {
 public:
  std::vector<FXSelector> seen;
  // Only the message type is kept, not the id, and every message is reported as handled.
  long handle(FXObject*, FXSelector sel, void*) override {
    seen.push_back(FXSELTYPE(sel));
    return 1;
  }
};

class TreeWidget : public ::testing::Test {
 protected:
  void SetUp() override {
    // The shell owns the tree as its child and destroys it when the unique_ptr releases the shell.
    shell = std::make_unique<FXMainWindow>(test_app(), "tree");
    tree = new ProbeTree(shell.get(), &recorder);
  }
  CustomFXTreeItem* add(CustomFXTreeItem* father, const char* label, void* data = nullptr, bool notify = false) {
    return tree->appendItem(father, label, nullptr, nullptr, data, notify);
  }

  Recorder recorder;
  std::unique_ptr<FXMainWindow> shell;
  ProbeTree* tree = nullptr;
};

}  // namespace

TEST(SizeText, GroupsDigitsInThrees) {
  // The largest 64-bit value has 20 digits and gets six commas.
  struct Case {
    FXulong value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {12, "12"},
      {999, "999"},
      {1000, "1,000"},
      {123456, "123,456"},
      {1234567, "1,234,567"},
      {1073741824ull, "1,073,741,824"},
      {18446744073709551615ull, "18,446,744,073,709,551,615"},
  };
  for (const Case& c : cases) EXPECT_EQ(size_text(c.value), c.text) << c.value;
}

TEST(SizeText, AppendsToWhatTheStringHolds) {
  FXString out("size: ");
  EXPECT_STREQ(CustomFXTreeItem::getSizeString(4096, out).text(), "size: 4,096");
}

TEST_F(TreeWidget, ItemsRenderTheirRecordSizeOnly) {
  vn_dir dir;
  dir.size = 1073741824ull;
  vn_file file;
  file.size = 12;
  vn_link link(nullptr);
  struct Case {
    void* data;
    const char* text;
  } cases[] = {{&dir, "1,073,741,824"}, {&file, "12"}, {&link, ""}, {nullptr, ""}};
  // Only directory and file records have a size to show; a link record, and no record at all, give
  // empty text.
  for (const Case& c : cases) {
    CustomFXTreeItem* item = add(nullptr, "x", c.data);
    FXString out;
    EXPECT_STREQ(item->renderSizeString(out).text(), c.text);
  }
}

TEST_F(TreeWidget, InsertionWithoutNotifyIsSilentButSetsFirstCurrentItem) {
  tree->mark_laid_out();
  CustomFXTreeItem* top = add(nullptr, "top");
  CustomFXTreeItem* child = add(top, "child");
  CustomFXTreeItem* second = add(nullptr, "second");
  EXPECT_TRUE(recorder.seen.empty());
  // Even without notification, the first top-level item becomes current; the later insertions
  // leave it there.
  EXPECT_EQ(tree->getCurrentItem(), top);
  EXPECT_EQ(child->getParent(), top);
  EXPECT_EQ(top->getNext(), second);
  EXPECT_EQ(tree->getFirstItem(), top);
  EXPECT_EQ(tree->getLastItem(), second);
  EXPECT_FALSE(tree->needs_layout());
}

TEST_F(TreeWidget, ChildInsertedIntoEmptyTreeDoesNotBecomeCurrent) {
  // Only a last top-level item can become current on insertion.
  CustomFXTreeItem* top = tree->insertItem(nullptr, nullptr, new (tree->get_store()) CustomFXTreeItem("t"), false);
  tree->setCurrentItem(nullptr);
  add(top, "child");
  EXPECT_EQ(tree->getCurrentItem(), nullptr);
}

TEST_F(TreeWidget, InsertBeforeSiblingKeepsOrder) {
  CustomFXTreeItem* top = add(nullptr, "top");
  CustomFXTreeItem* b = add(top, "b");
  CustomFXTreeItem* a = tree->insertItem(b, top, new (tree->get_store()) CustomFXTreeItem("a"), false);
  EXPECT_EQ(top->getFirst(), a);
  EXPECT_EQ(a->getNext(), b);
  EXPECT_EQ(b->getPrev(), a);
  EXPECT_EQ(top->getLast(), b);
}

TEST_F(TreeWidget, NotifyingInsertionReportsInsertedAndChanged) {
  add(nullptr, "first", nullptr, true);
  ASSERT_EQ(recorder.seen.size(), 2u);
  EXPECT_EQ(recorder.seen[0], static_cast<FXSelector>(SEL_INSERTED));
  EXPECT_EQ(recorder.seen[1], static_cast<FXSelector>(SEL_CHANGED));
  recorder.seen.clear();
  // The second insertion leaves the current item alone, so SEL_CHANGED followed only the first
  // one, and SEL_INSERTED now comes alone.
  add(nullptr, "second", nullptr, true);
  ASSERT_EQ(recorder.seen.size(), 1u);
  EXPECT_EQ(recorder.seen[0], static_cast<FXSelector>(SEL_INSERTED));
}

TEST_F(TreeWidget, RecalculationOnlyWhenEnabled) {
  tree->mark_laid_out();
  // A thousand insertions with recalculation off leave no layout pending.
  for (int i = 0; i < 1000; ++i) add(nullptr, "item");
  EXPECT_FALSE(tree->needs_layout());
  tree->enable_recalculation = true;
  add(nullptr, "one more");
  EXPECT_TRUE(tree->needs_layout());
}

TEST_F(TreeWidget, AdoptingMovesItemsAndStoreFromStaging) {
  add(nullptr, "old");
  ProbeTree staging(shell.get(), nullptr);
  CustomFXTreeItem* top = add_dir(staging, nullptr, "new");
  staging.appendItem(top, "leaf");
  tree->adopt_catalogue(staging);
  EXPECT_EQ(tree->getFirstItem(), top);
  EXPECT_EQ(tree->getCurrentItem(), top);
  EXPECT_EQ(tree->getFirstItem()->getNext(), nullptr);
  // The record's name is still readable after the move, so the staging store's memory went to the
  // tree. The staging list ends with no items and no reserved bytes.
  EXPECT_STREQ(as_dir(top->getData())->name.text(), "new");
  EXPECT_EQ(staging.getFirstItem(), nullptr);
  EXPECT_EQ(staging.get_store().bytes_reserved(), 0u);
}

class TreeDrawing : public GuiTest {};

TEST_F(TreeDrawing, WidthAddsMeasuredSizeTextOnceAndEightPixels) {
  FXMainWindow shell(app(), "tree");
  CustomFXTreeList* tree = new CustomFXTreeList(&shell, nullptr, 0, TREELIST_NORMAL | LAYOUT_FILL);
  shell.create();
  vn_file file;
  file.size = 1234567;
  CustomFXTreeItem* with = tree->appendItem(nullptr, "name", nullptr, nullptr, &file);
  CustomFXTreeItem* without = tree->appendItem(nullptr, "name");
  // The size text as the tree's font measures it; getSizeWidth stores the same value in the
  // record's q.additional_size.
  FXint text_width = tree->getFont()->getTextWidth("1,234,567");
  EXPECT_EQ(with->getSizeWidth(tree), text_width);
  EXPECT_EQ(file.q.additional_size, text_width);
  EXPECT_EQ(with->getWidth(tree), with->getBaseWidth(tree) + text_width + 8);
  EXPECT_EQ(without->getWidth(tree), without->getBaseWidth(tree) + 8);
  // The cached width is used from then on.
  file.q.additional_size = 3;
  EXPECT_EQ(with->getWidth(tree), with->getBaseWidth(tree) + 3 + 8);
}

TEST_F(TreeWidget, LentLabelsShowStoreTextAndGiveItBackBeforeAnyChange) {
  CatalogueStore& store = tree->get_store();
  vn_text name = store.text("Šeimos archyvas");
  vn_text other = store.text("kitas");
  struct Case {
    const char* what;
    std::function<void(CustomFXTreeItem*)> change;
    const char* label;
  } cases[] = {
      {"setText", [](CustomFXTreeItem* i) { i->setText("naujas"); }, "naujas"},
      {"list's setItemText", [this](CustomFXTreeItem* i) { tree->setItemText(i, "per sąrašą"); }, "per sąrašą"},
      {"set_label", [](CustomFXTreeItem* i) { i->set_label("abc", 3); }, "abc"},
      {"append_label", [](CustomFXTreeItem* i) { i->append_label(" *"); }, "Šeimos archyvas *"},
      {"lend another", [&other](CustomFXTreeItem* i) { i->lend_label(other); }, "kitas"},
      {"lend empty", [](CustomFXTreeItem* i) { i->lend_label(vn_text()); }, ""},
  };
  for (const Case& c : cases) {
    CustomFXTreeItem* item = add(nullptr, "");
    item->lend_label(name);
    EXPECT_TRUE(item->label_is_lent());
    // Compares the pointers: the label points into the store text itself.
    EXPECT_EQ(item->getText().text(), name.text()) << "no copy";
    // "Šeimos archyvas" is 15 characters but 16 bytes, since "Š" takes two in UTF-8; the label's
    // length counts bytes.
    EXPECT_EQ(item->getText().length(), static_cast<FXint>(std::strlen("Šeimos archyvas")));
    c.change(item);
    EXPECT_STREQ(item->getText().text(), c.label) << c.what;
    // Every change leaves the store text as it was, so the item makes its own copy before writing.
    EXPECT_STREQ(name.text(), "Šeimos archyvas") << c.what << " wrote into the store";
  }
  // Deleting items with lent labels must not free store memory (ASan checks).
  CustomFXTreeItem* lent = add(nullptr, "");
  lent->lend_label(name);
  tree->clearItems();
}

TEST(CatalogueStoreText, DecodedInPlaceKeepsItsLengthForLending) {
  CatalogueStore store;
  vn_text t = store.text("YWJj");
  CatalogueStore::set_length(t, 2);
  EXPECT_STREQ(t.text(), "YW");
  FXint len;
  // The length is an FXint stored just before the text, and memcpy reads it without assuming
  // alignment. Shortening to 2 rewrote that length and ended the text after two characters.
  std::memcpy(&len, t.text() - sizeof(FXint), sizeof len);
  EXPECT_EQ(len, 2);
}
