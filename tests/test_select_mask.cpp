// Selection by mask: the dialog, the invalid-pattern loop and what the mask
// selects in the file list of a real window.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "SelectMaskEditorWindow.h"
#include "file_list_fixture.h"
#include "gui_harness.h"
#include "i18n/i18n.h"
#include "vantis.h"

namespace {

// The type chooser's option at index (0 mask, 1 expression), picked the way
// a click on it picks it.
void pick_type(SelectMaskEditorWindow* dialog, int index) {
  // Setting the number alone only moves the menu; the release sent to that option is how a click
  // ends, so the dialog reacts to the pick. Per the first test, index 0 makes get_selected_type()
  // return 1, and index 1 makes it return 0.
  dialog->optm_type->setCurrentNo(index);
  FXWindow* option = dialog->pop_type->childAtIndex(index);
  FXEvent ev{};
  ev.moved = TRUE;
  option->handle(option, FXSEL(SEL_LEFTBUTTONRELEASE, 0), &ev);
}

class SelectMaskTest : public FileListTest {
 protected:
  // One answer to the mask dialog: the type to pick, the text to enter, and
  // O&K or Atšaukti.
  struct Answer {
    // An option index of the type chooser, compared with getCurrentNo(), not the value
    // get_selected_type() returns.
    int type;
    const char* text;
    bool accept;
  };
  // What each showing of the dialog and each message box showed.
  struct Seen {
    std::string text;
    // True when the showing left the whole text selected: anchor at 0, cursor at the end.
    bool all_selected;
    int type;
    std::string description;
  };

  // Runs the list's mask command and answers every dialog in turn; message
  // boxes are recorded and closed with OK.
  void select_by_mask(std::deque<Answer> answers) {
    // Written into the field after each answer. While the field still holds it, the dialog has not
    // been shown again, so the driver waits instead of answering the same showing twice.
    const char* const SHOWN_BEFORE = "\x01 not shown again yet";
    // The callback always returns false, so it keeps polling for every dialog and message box
    // until cancel() below stops it.
    TimerHandle driver = when(
        [&] {
          FXWindow* w = modal_window();
          if (w && w->isMemberOf(FXMETACLASS(FXMessageBox))) {
            boxes.push_back(message_box_text(w).text());
            answer_modal(FXMessageBox::ID_CLICKED_OK);
          } else if (w && w->isMemberOf(FXMETACLASS(SelectMaskEditorWindow)) && !answers.empty()) {
            auto* dialog = static_cast<SelectMaskEditorWindow*>(w);
            FXTextField* field = dialog->txt_mask;
            // The dialog must first replace the marker with its own text before this showing is
            // answered.
            if (field->getText() == SHOWN_BEFORE) return false;
            // Recorded before answering, so it holds what the dialog put there when it was shown.
            seen.push_back({field->getText().text(),
                            field->getAnchorPos() == 0 && field->getCursorPos() == field->getText().length(),
                            dialog->get_selected_type(), dialog->lab_descr->getText().text()});
            Answer a = answers.front();
            answers.pop_front();
            // Only a different type goes through pick_type, so an unchanged choice sends no pick
            // event.
            if (dialog->optm_type->getCurrentNo() != a.type) pick_type(dialog, a.type);
            field->setText(a.text);
            FXButton* button = a.accept ? dialog->btn_ok : dialog->btn_cancel;
            // Dispatched to the button's target as a click would be, which closes or re-runs the
            // dialog.
            button->getTarget()->handle(button, FXSEL(SEL_COMMAND, button->getSelector()), nullptr);
            // The next showing must put the pattern back itself.
            field->setText(SHOWN_BEFORE);
          }
          return false;
        },
        20, 20000);
    // handle() returns only after every dialog and box has closed, so stdout captures the whole
    // search log.
    testing::internal::CaptureStdout();
    window->handle(list, FXSEL(SEL_COMMAND, MainWindow::ID_FILE_LIST_SELECT_MASK), nullptr);
    log = log_messages(testing::internal::GetCapturedStdout());
    cancel(driver);
    // Answers left over mean the dialog was shown fewer times than the test expected.
    EXPECT_TRUE(answers.empty()) << "the dialog was not shown as often as expected";
  }

  // The names of the selected rows.
  std::vector<std::string> selected() const {
    std::vector<std::string> out;
    // Only the first tab-separated column, the name, is compared.
    for (FXint row : selected_rows()) out.push_back(list->getItemText(row).section('\t', 0).text());
    return out;
  }

  // top / sub: a directory named like a matching file, and files.
  void SetUp() override {
    FileListTest::SetUp();
    if (IsSkipped()) return;
    CustomFXTreeItem* top = dir(nullptr, "top");
    CustomFXTreeItem* sub = dir(top, "sub");
    // A directory whose name *.txt would match, to show that directories are never selected.
    dir(sub, "notes.txt");
    for (const char* name : {"a.TXT", "file1.txt", "file10.txt", "notes.txt", "readme", "xfile1.txt", "žinios.txt"})
      file(sub, name);
    select_in_tree(sub);
  }

  FXint row_of_name(const char* name) const {
    for (FXint i = 0; i < list->getNumItems(); ++i)
      if (list->getItemText(i).section('\t', 0) == name && as_file(list->getItemData(i))) return i;
    return -1;
  }

  std::vector<Seen> seen;
  std::vector<std::string> boxes;
  std::vector<std::string> log;
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(SelectMaskTest, DialogIsLaidOutWithTheMaskTypeFirstAndExamplesForEachType) {
  SelectMaskEditorWindow dialog(window);
  dialog.create();
  EXPECT_EQ(dialog.getTitle(), getstring(95));
  EXPECT_EQ(dialog.lab_title->getText(), getstring(94));
  EXPECT_EQ(dialog.optm_label->getText(), getstring(96));
  ASSERT_EQ(dialog.optm_type->getNumOptions(), 2);
  EXPECT_EQ(static_cast<FXOption*>(dialog.pop_type->childAtIndex(0))->getText(), getstring(97));
  EXPECT_EQ(static_cast<FXOption*>(dialog.pop_type->childAtIndex(1))->getText(), getstring(98));
  EXPECT_EQ(dialog.btn_ok->getText(), stripHotKey(getstring(9)));
  EXPECT_EQ(dialog.btn_cancel->getText(), stripHotKey(getstring(10)));
  EXPECT_EQ(dialog.get_selected_type(), 1);
  EXPECT_EQ(dialog.lab_descr->getText(), getstring(99));
  pick_type(&dialog, 1);
  EXPECT_EQ(dialog.get_selected_type(), 0);
  EXPECT_EQ(dialog.lab_descr->getText(), getstring(100));
  pick_type(&dialog, 0);
  EXPECT_EQ(dialog.get_selected_type(), 1);
  EXPECT_EQ(dialog.lab_descr->getText(), getstring(99));
}

TEST_F(SelectMaskTest, MaskAddsMatchingFilesToTheSelectionAndNeverDirectories) {
  // Rows selected beforehand stay selected, which shows that the mask adds to the selection.
  list->selectItem(0, FALSE);  // ".."
  list->selectItem(row_of_name("readme"), FALSE);
  select_by_mask({{0, "*.txt", true}});
  EXPECT_EQ(selected(), (Names{"..", "file1.txt", "file10.txt", "notes.txt", "readme", "xfile1.txt", "žinios.txt"}));
  EXPECT_TRUE(boxes.empty());
  // The log doubles backslashes.
  auto at = std::find(log.begin(), log.end(), "mask: .*\\\\.txt$");
  ASSERT_LT(at + 3, log.end());
  EXPECT_EQ(at[1], "doing mask search");
  // Matching is case-sensitive, and rows are visited in list order.
  EXPECT_EQ(at[2], "a.TXT: nope");
  EXPECT_EQ(at[3], "file1.txt: yep");
  EXPECT_EQ(window->get_listed_item()->getText(), "sub") << "the tree did not follow the rows";
  EXPECT_FALSE(dirty) << "selecting is not marking";
}

TEST_F(SelectMaskTest, PatternsSelectWhatTheyMatch) {
  struct Case {
    Answer answer;
    Names selected;
  } cases[] = {
      {{0, "file?.txt", true}, {"file1.txt"}},
      {{0, "*.TXT", true}, {"a.TXT"}},
      {{1, "txt", true}, {"file1.txt", "file10.txt", "notes.txt", "xfile1.txt", "žinios.txt"}},
      {{1, "^ž", true}, {"žinios.txt"}},
      {{0, "", true}, {}},
      {{0, "*", false}, {}},
  };
  for (const Case& c : cases) {
    // Cleared each time because the mask only adds to the selection.
    list->killSelection(FALSE);
    select_by_mask({c.answer});
    EXPECT_EQ(selected(), c.selected) << c.answer.text;
  }
}

TEST_F(SelectMaskTest, InvalidPatternIsReportedAndShownAgainWithItsType) {
  // "[a" and an empty expression are both rejected with the same message; the third answer then
  // selects the files and leaves the directory notes.txt out.
  select_by_mask({{1, "[a", true}, {1, "", true}, {1, "readme|notes", true}});
  EXPECT_EQ(boxes, (std::vector<std::string>{getstring(101), getstring(101)}));
  ASSERT_EQ(seen.size(), 3u);
  // The first showing is empty, with option index 0 chosen.
  EXPECT_EQ(seen[0].text, "");
  EXPECT_EQ(seen[0].type, 1);
  // The rejected pattern comes back fully selected, with the chosen type and its description kept.
  EXPECT_EQ(seen[1].text, "[a");
  EXPECT_TRUE(seen[1].all_selected);
  EXPECT_EQ(seen[1].type, 0) << "the expression type stays chosen";
  EXPECT_EQ(seen[1].description, getstring(100));
  EXPECT_EQ(seen[2].text, "");
  EXPECT_EQ(selected(), (Names{"notes.txt", "readme"}));

  // Atšaukti after a rejected pattern: nothing is selected.
  list->killSelection(FALSE);
  seen.clear();
  boxes.clear();
  // An invalid mask is rejected too, and cancelling the second showing selects nothing.
  select_by_mask({{0, "[a", true}, {0, "*", false}});
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(seen[1].text, "[a");
  EXPECT_TRUE(selected().empty());
}
