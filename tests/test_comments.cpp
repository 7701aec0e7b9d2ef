// Comments: the listing of every comment, editing one from the tree's and
// the list's context menus, and the listing window.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CommentWindow.h"
#include "CommentsWindow.h"
#include "catalogue/comment_listing.h"
#include "file_list_fixture.h"
#include "gui_harness.h"
#include "i18n/i18n.h"
#include "test_support.h"
#include "vantis.h"
#include "widgets/CustomFXTreeList.h"

namespace {

// The main window is owned by the unique_ptr. The tree is created as its child, so it is destroyed
// along with the window.
class CommentListing : public ::testing::Test {
 protected:
  std::unique_ptr<FXMainWindow> shell{new FXMainWindow(test_app(), "comments")};
  CustomFXTreeList* tree = new CustomFXTreeList(shell.get());

  std::string listing() const { return list_comments(*tree).text(); }
};

}  // namespace

TEST_F(CommentListing, PathsAreRecordNamesFromTheTopDown) {
  CustomFXTreeItem* disk = add_dir(*tree, nullptr, "Disk");
  add_file(*tree, disk, "a.txt", 1, false, "old");
  CustomFXTreeItem* sub = add_dir(*tree, disk, "sub", 0, "x");
  add_file(*tree, sub, "b.txt", 1, false, "y");
  // A commented directory's label gets " *" added, but the listing path is built from record
  // names, so it reads "Disk/sub", not "Disk/sub *".
  EXPECT_EQ(sub->getText(), "sub *") << "the label carries the marker, the path does not";
  EXPECT_EQ(listing(), "Disk/a.txt: old\nDisk/sub: x\nDisk/sub/b.txt: y\n");
}

// Entries without a comment ("plain", "quiet") are skipped, but their commented descendants are
// still listed. A comment made only of spaces still counts. A multi-line comment is copied as it
// is and then followed by the entry's own newline, so it ends "\n\n".
TEST_F(CommentListing, EveryCommentedEntryOnceInTreeOrderEachDirectoryBeforeItsContents) {
  CustomFXTreeItem* disk = add_dir(*tree, nullptr, "Disk", 0, "the disc");
  add_dir(*tree, disk, "empty", 0, "nothing here yet");
  CustomFXTreeItem* plain = add_dir(*tree, disk, "plain");
  CustomFXTreeItem* deeper = add_dir(*tree, plain, "deeper", 0, "d");
  add_file(*tree, deeper, "notes", 1, false, "line 1\nline 2\n");
  add_file(*tree, deeper, "quiet");
  add_file(*tree, plain, "spaces", 1, false, "   ");
  // An item without a record is left out with what lies below it.
  CustomFXTreeItem* bare = tree->appendItem(disk, "bare");
  add_file(*tree, bare, "hidden", 1, false, "never listed");
  add_file(*tree, disk, "ąžuolas.txt", 1, false, "Šeimos medis");
  CustomFXTreeItem* other = add_dir(*tree, nullptr, "Other");
  add_file(*tree, other, "o", 1, false, "second top-level entry");
  EXPECT_EQ(listing(),
            "Disk: the disc\n"
            "Disk/empty: nothing here yet\n"
            "Disk/plain/deeper: d\n"
            "Disk/plain/deeper/notes: line 1\nline 2\n\n"
            "Disk/plain/spaces:    \n"
            "Disk/ąžuolas.txt: Šeimos medis\n"
            "Other/o: second top-level entry\n");
}

// Both an empty tree and a tree with no comments give the empty string.
TEST_F(CommentListing, NoCommentsGiveAnEmptyListing) {
  EXPECT_EQ(listing(), "");
  CustomFXTreeItem* disk = add_dir(*tree, nullptr, "Disk");
  add_file(*tree, add_dir(*tree, disk, "sub"), "f");
  EXPECT_EQ(listing(), "");
}

// Catalogues nest 100,000 levels deep; the walk must not recurse per level.
TEST_F(CommentListing, DeepCatalogueIsListedOnASmallStack) {
  // With a 64 KiB stack, per-level recursion over 100000 levels would overflow. The expected path
  // is 100000 "x/" segments followed by "f".
  const int depth = 100000;
  CustomFXTreeItem* item = add_dir(*tree, nullptr, "x");
  for (int i = 1; i < depth; ++i) item = add_dir(*tree, item, "x");
  add_file(*tree, item, "f", 1, false, "deepest");
  add_dir(*tree, nullptr, "after", 0, "a");
  std::string out;
  run_on_small_stack([&] { out = listing(); }, 64 * 1024);
  std::string path;
  for (int i = 0; i < depth; ++i) path += "x/";
  EXPECT_EQ(out, path + "f: deepest\nafter: a\n");
}

namespace {

// The tests build on FileListTest's main window, tree, list and its dirty flag.
class CommentsTest : public FileListTest {
 protected:
  // What the comment dialog showed.
  struct Shown {
    bool up = false;
    std::string title;
    std::string text;
  };

  // Sends id as the context menu would and answers the comment dialog: the
  // editor's text replaced by text, then O&K (accept) or Atšaukti.
  Shown comment(FXSelector id, const char* text, bool accept) {
    // answer polls through when() and returns false until a modal CommentWindow is up. It then
    // records the dialog's title and text, replaces the text, and sends SEL_COMMAND to button 0
    // (accept) or button 1 to close the dialog. If no dialog ever appears, shown.up stays false,
    // and cancel() stops the polling once the command returns.
    Shown shown;
    TimerHandle answer = when([&] {
      FXWindow* w = modal_window();
      if (!w || !w->isMemberOf(FXMETACLASS(CommentWindow))) return false;
      auto* dialog = static_cast<CommentWindow*>(w);
      shown.up = true;
      shown.title = dialog->getTitle().text();
      shown.text = dialog->text->getText().text();
      dialog->text->setText(text);
      FXWindow* button = dialog->buttonbox->childAtIndex(accept ? 0 : 1);
      button->getTarget()->handle(button, FXSEL(SEL_COMMAND, button->getSelector()), nullptr);
      return true;
    });
    window->handle(tree, FXSEL(SEL_COMMAND, id), nullptr);
    cancel(answer);
    return shown;
  }
  // Tries the item's data as a file first; anything else is read as a directory.
  static vn_text& comment_of(CustomFXTreeItem* item) {
    if (vn_file* f = as_file(item->getData())) return f->comment;
    return as_dir(item->getData())->comment;
  }
};

}  // namespace

// Each case is run for a file and for a directory. Accepting always sets dirty, even when the text
// is unchanged. Cancelling leaves both the comment and dirty as they were. The label carries " *"
// whenever the comment that remains is non-empty, including spaces only.
TEST_F(CommentsTest, TreeMenuEditsTheCurrentItemsCommentAndLabel) {
  struct Case {
    const char* before;
    const char* typed;
    bool accept;
    const char* after;
    const char* label;
    bool dirty;
  } cases[] = {
      {"", "new", true, "new", "e *", true},
      {"old", "", true, "", "e", true},
      {"", "   ", true, "   ", "e *", true},
      {"l1", "l1\nl2\n", true, "l1\nl2\n", "e *", true},
      {"same", "same", true, "same", "e *", true},
      {"old", "changed", false, "old", "e *", false},
      {"", "changed", false, "", "e", false},
  };
  for (bool directory : {false, true}) {
    for (const Case& c : cases) {
      CustomFXTreeItem* top = dir(nullptr, "top");
      CustomFXTreeItem* item = directory ? dir(top, "e", 0, c.before) : file(top, "e", 0, false, c.before);
      tree->setCurrentItem(item, FALSE);
      // Each case starts clean: dirty is reset here, and forget_list and clearItems below drop the
      // items before the next one is built.
      dirty = false;
      Shown shown = comment(MainWindow::ID_SHOW_COMMENT, c.typed, c.accept);
      ASSERT_TRUE(shown.up);
      EXPECT_EQ(shown.title, getstring(93));
      EXPECT_EQ(shown.text, c.before);
      EXPECT_STREQ(comment_of(item).text(), c.after) << c.typed;
      EXPECT_EQ(item->getText(), c.label) << c.typed;
      EXPECT_EQ(dirty, c.dirty) << c.typed;
      window->forget_list();
      tree->clearItems();
    }
  }
}

TEST_F(CommentsTest, ListMenuEditsTheSelectedRowAndItsRowShowsTheChangeAtOnce) {
  CustomFXTreeItem* top = dir(nullptr, "top");
  CustomFXTreeItem* docs = dir(top, "docs", 1024);
  CustomFXTreeItem* music = dir(top, "music");
  CustomFXTreeItem* f = file(top, "f");
  show_list();
  select_in_tree(top);
  window->handle(window, FXSEL(SEL_COMMAND, MainWindow::ID_SORT_BUTTON_NAME), nullptr);
  const std::vector<std::string> order = row_texts();
  // The row text is tab-separated columns with name first, and after sorting by name "music" comes
  // first.
  ASSERT_EQ(order[0], "music\t0\t\t\t");

  // docs selected, then music ctrl-clicked twice: music is the current row,
  // docs the one selected row the menu was offered for.
  click_row(row_of(docs));
  click_row(row_of(music), CONTROLMASK);
  click_row(row_of(music), CONTROLMASK);
  ASSERT_EQ(list->getCurrentItem(), row_of(music));
  ASSERT_EQ(selected_rows(), std::vector<FXint>{row_of(docs)});
  comment(MainWindow::ID_SHOW_COMMENT_FILELIST, "papers", true);
  EXPECT_STREQ(comment_of(docs).text(), "papers");
  EXPECT_TRUE(comment_of(music).empty());
  EXPECT_EQ(docs->getText(), "docs *");
  // The row text is read right after the dialog, with no refill of the list in between. It must
  // already show the marker and the size.
  EXPECT_EQ(list->getItemText(row_of(docs)), "docs *\t1,024\t\t\t") << "the row shows it without a refill";
  std::vector<std::string> now = row_texts();
  now[row_of(docs)] = order[row_of(docs)];
  EXPECT_EQ(now, order) << "rows keep their order";
  EXPECT_EQ(selected_rows(), std::vector<FXint>{row_of(docs)});
  EXPECT_TRUE(dirty);

  // A file row: its text never shows the marker; the tree label does.
  list->killSelection(FALSE);
  list->selectItem(row_of(f), FALSE);
  comment(MainWindow::ID_SHOW_COMMENT_FILELIST, "mine", true);
  EXPECT_EQ(f->getText(), "f *");
  EXPECT_EQ(list->getItemText(row_of(f)).section('\t', 0), "f");

  // The ".." row has nothing to comment on.
  select_in_tree(music);
  list->killSelection(FALSE);
  list->selectItem(0, FALSE);
  dirty = false;
  Shown shown = comment(MainWindow::ID_SHOW_COMMENT_FILELIST, "x", true);
  EXPECT_FALSE(shown.up);
  EXPECT_FALSE(dirty);
}

TEST_F(CommentsTest, CommentsWindowListsEveryCommentForCopying) {
  CustomFXTreeItem* disk = dir(nullptr, "Disk", 0, "top");
  file(dir(disk, "sub", 0, "x"), "b.txt", 0, false, "y");
  std::string title, label, text, button;
  bool up = false;
  // The reader records what the CommentsWindow shows: its title, its first label and the editable
  // text that holds the listing. It also checks that buf is empty, then presses the first button
  // to close the window.
  TimerHandle reader = when([&] {
    FXWindow* w = modal_window();
    if (!w || !w->isMemberOf(FXMETACLASS(CommentsWindow))) return false;
    auto* comments = static_cast<CommentsWindow*>(w);
    up = true;
    title = comments->getTitle().text();
    label = static_cast<FXLabel*>(comments->v->getFirst())->getText().text();
    text = comments->list->getText().text();
    EXPECT_TRUE(comments->list->isEditable());
    EXPECT_TRUE(comments->buf.empty());
    FXButton* close = static_cast<FXButton*>(comments->button_box->getFirst());
    button = close->getText().text();
    close->getTarget()->handle(close, FXSEL(SEL_COMMAND, close->getSelector()), nullptr);
    return true;
  });
  window->handle(window, FXSEL(SEL_COMMAND, MainWindow::ID_MENU_SHOW_COMMENTS), nullptr);
  cancel(reader);
  ASSERT_TRUE(up);
  EXPECT_EQ(title, getstring(73));
  EXPECT_EQ(label, getstring(72));
  EXPECT_EQ(button, getstring(74));
  EXPECT_EQ(text, "Disk: top\nDisk/sub: x\nDisk/sub/b.txt: y\n");
  // Opening the listing window and closing it again leaves dirty false.
  EXPECT_FALSE(dirty);
}
