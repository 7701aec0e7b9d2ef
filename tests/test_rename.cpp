// Renaming the top directory through the real dialog on the test display.

#include <gtest/gtest.h>

#include <string>

#include "TextEntryWindow.h"
#include "gui_harness.h"
#include "i18n/i18n.h"
#include "main.h"
#include "test_support.h"
#include "vantis.h"
#include "widgets/CustomFXTreeList.h"

namespace {

// Builds directories on the main window's tree and drives the rename command, answering its modal
// dialog from a timer that records what the dialog showed.
class RenameTest : public MainWindowFixture {
 protected:
  CustomFXTreeItem* dir(CustomFXTreeItem* parent, const char* name, const char* comment = "") {
    return add_dir(*tree, parent, name, 0, comment);
  }

  // What the dialog showed once it was up.
  struct Shown {
    bool up = false;
    std::string title, message, text;
    bool all_selected = false;
    bool field_has_focus = false;
  };

  // Opens the rename from the tree's context menu command, types text into
  // the field and presses O&K (accept) or Atšaukti.
  Shown rename(const char* text, bool accept) {
    Shown shown;
    // The check reports false until a TextEntryWindow is the modal window; then it reads the
    // dialog, types the text and presses a button, all from inside the dialog's modal loop.
    TimerHandle answer = when([&] {
      FXWindow* w = modal_window();
      if (!w || !w->isMemberOf(FXMETACLASS(TextEntryWindow))) return false;
      TextEntryWindow* dialog = static_cast<TextEntryWindow*>(w);
      if (dialog->getTitle().empty()) return false;  // not mapped yet
      FXTextField* field = dialog->text_field;
      shown.up = true;
      shown.title = dialog->getTitle().text();
      shown.message = dialog->message_lab->getText().text();
      shown.text = field->getText().text();
      // The whole text counts as selected when the anchor is at 0 and the cursor at the end; for
      // "docs" that is anchor 0 and cursor 4.
      shown.all_selected = field->getAnchorPos() == 0 && field->getCursorPos() == field->getText().length();
      // Follows the focus chain down to the innermost focused widget, which must be the field
      // itself.
      FXWindow* focus = dialog;
      while (focus->getFocus()) focus = focus->getFocus();
      shown.field_has_focus = focus == field;
      field->setText(text);
      FXButton* button = accept ? dialog->ok_button : dialog->cancel_button;
      // Sends the button's command straight to its target, as a click would, so the dialog closes
      // with that answer.
      button->getTarget()->handle(button, FXSEL(SEL_COMMAND, button->getSelector()), nullptr);
      return true;
    });
    // The command returns once the dialog is gone; cancelling afterwards removes the check when no
    // dialog ever came up.
    window->handle(tree, FXSEL(SEL_COMMAND, MainWindow::ID_CHANGE_HEADER_TITLE), nullptr);
    cancel(answer);
    return shown;
  }

  static vn_dir* rec(CustomFXTreeItem* item) { return as_dir(item->getData()); }
};

}  // namespace

TEST_F(RenameTest, DialogProposesTheTopNameAndAcceptingRenamesKeepingTheCommentMark) {
  CustomFXTreeItem* top = dir(nullptr, "docs", "old papers");
  CustomFXTreeItem* inner = dir(dir(top, "a"), "b");
  // The current item is two levels down, yet the dialog proposes, and the rename changes, the top
  // directory.
  tree->setCurrentItem(inner, FALSE);

  Shown shown = rename("photos", true);
  ASSERT_TRUE(shown.up);
  EXPECT_EQ(shown.title, getstring(11));
  EXPECT_EQ(shown.message, getstring(102));
  EXPECT_EQ(shown.text, "docs") << "the name, without the comment mark";
  EXPECT_TRUE(shown.all_selected);
  EXPECT_TRUE(shown.field_has_focus);

  EXPECT_STREQ(rec(top)->name.text(), "photos");
  // The label carries the " *" mark because the top directory has a comment; the record's name has
  // none.
  EXPECT_STREQ(top->getText().text(), "photos *");
  EXPECT_STREQ(rec(inner)->name.text(), "b");
  EXPECT_TRUE(dirty);
}

TEST_F(RenameTest, OutcomeOfEachAnswer) {
  struct Case {
    const char* what;
    const char* comment;
    const char* typed;
    bool accept;
    bool dirty_before;
    const char* name;
    const char* label;
  } cases[] = {
      {"accepted", "", "music", true, false, "music", "music"},
      {"empty text accepted", "", "", true, false, "", ""},
      {"empty text, commented", "c", "", true, false, "", " *"},
      {"cancelled while clean", "c", "music", false, false, "docs", "docs *"},
      {"cancelled while dirty", "", "music", false, true, "docs", "docs"},
  };
  for (const Case& c : cases) {
    tree->clearItems();
    CustomFXTreeItem* top = dir(nullptr, "docs", c.comment);
    tree->setCurrentItem(top, FALSE);
    // Each case starts from a fresh tree and its own dirty flag, so one case cannot leak into the
    // next.
    dirty = c.dirty_before;
    ASSERT_TRUE(rename(c.typed, c.accept).up) << c.what;
    EXPECT_STREQ(rec(top)->name.text(), c.name) << c.what;
    EXPECT_STREQ(top->getText().text(), c.label) << c.what;
    // Accepting sets dirty, also for an empty name; cancelling leaves the flag as it was.
    EXPECT_EQ(dirty, c.accept || c.dirty_before) << c.what;
  }
}

TEST_F(RenameTest, NothingHappensWithoutACurrentItem) {
  // With no current item no dialog comes up, so the check never runs and nothing is marked
  // changed.
  Shown shown = rename("x", true);
  EXPECT_FALSE(shown.up);
  EXPECT_FALSE(dirty);
}
