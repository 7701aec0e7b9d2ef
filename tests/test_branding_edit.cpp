// Editing a catalogue's branding texts through the Branding menu's dialogs,
// in a real window on the test display, and where the texts show: banner,
// window title, status bar, and the file they are saved to.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "MessageEditorWindow.h"
#include "OwnerDataWindow.h"
#include "TextEntryWindow.h"
#include "branding.h"
#include "gui_harness.h"
#include "i18n/i18n.h"
#include "main.h"
#include "test_support.h"
#include "vantis.h"
#include "widgets/BrandingPanel.h"

namespace {

// What a dialog showed once it was up.
struct Shown {
  // Set once the timer has found the dialog with its title in place. False means no dialog was
  // ever answered.
  bool up = false;
  std::string title;
  std::string message;             // the prompt of a one-line dialog
  std::vector<std::string> texts;  // the proposed texts, in the dialog's order
};

// The texts each test starts from.
BrandingTexts initial() {
  // Non-ASCII letters, typographic quotes and multi-line texts check that every field passes
  // unchanged through dialogs, display and the saved file.
  BrandingTexts t;
  t.user = "Jonas Žemaitis";
  t.disk = "Įmonė „Ąžuolas“, diskas A";
  t.comments = "Pirmas diskas\nantra eilutė";
  t.contact = "jonas@example.org";
  t.branding_caption = "Šeimos archyvas";
  t.branding_statusline_bootup = "Įkelta iš archyvo";
  t.branding_welcome_message = "Sveiki!\nČia mano diskai.";
  return t;
}

// Sends SEL_COMMAND with the button's selector to its target, the message the button itself sends
// when pressed, so the dialog closes through its own handler.
void press(FXButton* button) { button->getTarget()->handle(button, FXSEL(SEL_COMMAND, button->getSelector()), nullptr); }

class BrandingEdit : public MainWindowFixture {
 protected:
  // usual_status is read before any branding is applied. It therefore holds the status text
  // expected whenever branding_statusline_bootup is empty.
  void SetUp() override {
    MainWindowFixture::SetUp();
    if (IsSkipped()) return;
    usual_status = window->sbar->getStatusLine()->getNormalText().text();
    set_current_branding(initial());
    window->show_catalogue_texts();
  }
  void TearDown() override {
    // The branding texts outlive the window, so they are cleared to keep the next test from
    // starting with this test's texts.
    set_current_branding(BrandingTexts{});
    MainWindowFixture::TearDown();
  }

  // Runs one Branding command; its dialog gets typed in place of its texts
  // and then O&K (accept) or Atšaukti.
  Shown run_command(FXSelector id, const std::vector<std::string>& typed, bool accept) {
    Shown shown;
    TimerHandle answer = when([&] {
      FXWindow* w = modal_window();
      if (!w || static_cast<FXTopWindow*>(w)->getTitle().empty()) return false;  // not mapped yet
      shown.up = true;
      shown.title = static_cast<FXTopWindow*>(w)->getTitle().text();
      FXButton* ok = nullptr;
      FXButton* cancel = nullptr;
      // The dialog's class decides which widgets hold the texts. typed needs one entry for the
      // one-line and message dialogs, and four for the owner dialog in the order user, disk,
      // contact, comments. at() throws on fewer.
      if (w->isMemberOf(FXMETACLASS(TextEntryWindow))) {
        TextEntryWindow* d = static_cast<TextEntryWindow*>(w);
        shown.message = d->message_lab->getText().text();
        shown.texts = {d->text_field->getText().text()};
        d->text_field->setText(typed.at(0).c_str());
        ok = d->ok_button;
        cancel = d->cancel_button;
      } else if (w->isMemberOf(FXMETACLASS(MessageEditorWindow))) {
        MessageEditorWindow* d = static_cast<MessageEditorWindow*>(w);
        shown.texts = {d->editor->getText().text()};
        d->editor->setText(typed.at(0).c_str());
        ok = d->ok_button;
        cancel = d->cancel_button;
      } else if (w->isMemberOf(FXMETACLASS(OwnerDataWindow))) {
        OwnerDataWindow* d = static_cast<OwnerDataWindow*>(w);
        shown.texts = {d->user_field->getText().text(), d->disk_field->getText().text(),
                       d->contact_text->getText().text(), d->comments_text->getText().text()};
        d->user_field->setText(typed.at(0).c_str());
        d->disk_field->setText(typed.at(1).c_str());
        d->contact_text->setText(typed.at(2).c_str());
        d->comments_text->setText(typed.at(3).c_str());
        ok = d->ok_button;
        cancel = d->cancel_button;
      } else {
        // Any other modal window is not answered here.
        return false;
      }
      press(accept ? ok : cancel);
      return true;
    });
    // The command handler runs its dialog modally. This call returns only after the timer has
    // pressed OK or cancel.
    window->handle(window, FXSEL(SEL_COMMAND, id), nullptr);
    cancel(answer);
    return shown;
  }

  // The texts are where they show.
  void expect_shown(const BrandingTexts& t, const std::string& what) {
    std::string owner;
    // Builds the expected banner from the disk and the user, each after its prefix and joined by a
    // comma, then " -- " and the address. For example, disk "Diskas B" with no user gives string
    // 105 + "Diskas B -- " + address; with both empty, only the address remains.
    if (!t.disk.empty()) owner = std::string(getstring(105)) + t.disk.text();
    if (!t.user.empty()) owner += (owner.empty() ? "" : ", ") + std::string(getstring(106)) + t.user.text();
    std::string banner = (owner.empty() ? "" : owner + " -- ") + VANTIS_WEB_ADDRESS;
    EXPECT_EQ(window->branding_banner->banner_line().text(), banner) << what;
    // The title: the caption, the file's name, the unsaved-changes mark.
    const FXString file = window->get_catalogue_file();
    // For example, with unsaved changes, caption "Onos archyvas" and file /tmp/d/texts.vantis,
    // this expects "*Onos archyvas — texts.vantis". An empty caption falls back to string 13, and
    // with no file there is no " — " part.
    EXPECT_EQ(window->getTitle().text(),
              std::string(dirty ? "*" : "") +
                  (t.branding_caption.empty() ? std::string(getstring(13)) : std::string(t.branding_caption.text())) +
                  (file.empty() ? "" : " — " + std::string(FXPath::name(file).text())))
        << what;
    EXPECT_EQ(window->sbar->getStatusLine()->getNormalText().text(),
              t.branding_statusline_bootup.empty() ? usual_status : std::string(t.branding_statusline_bootup.text()))
        << what;
  }

  // Fields are compared one by one so that a failure names the field that differs.
  static void expect_texts(const BrandingTexts& want, const std::string& what) {
    BrandingTexts got = current_branding();
    EXPECT_EQ(got.user, want.user) << what;
    EXPECT_EQ(got.disk, want.disk) << what;
    EXPECT_EQ(got.comments, want.comments) << what;
    EXPECT_EQ(got.contact, want.contact) << what;
    EXPECT_EQ(got.branding_caption, want.branding_caption) << what;
    EXPECT_EQ(got.branding_statusline_bootup, want.branding_statusline_bootup) << what;
    EXPECT_EQ(got.branding_welcome_message, want.branding_welcome_message) << what;
  }

  std::string usual_status;
};

// One command of the Branding menu: what its dialog shows, and what
// accepting typed does to the texts.
struct Command {
  const char* what;
  FXSelector id;
  // title and prompt are string numbers handed to getstring.
  int title;
  int prompt;  // 0: none
  std::vector<std::string> proposed;
  std::vector<std::string> typed;
  // Applies typed to a copy of the texts in the same way that accepting the dialog should.
  void (*apply)(BrandingTexts&, const std::vector<std::string>&);
};

const std::vector<Command>& commands() {
  // t0 repeats SetUp's texts, so proposed is what each dialog must show when it starts from
  // initial(). The owner entry types a two-line contact and an empty comment.
  static const BrandingTexts t0 = initial();
  static const std::vector<Command> list = {
      {"welcome", MainWindow::ID_MENU_EDIT_WELCOME_MSG, 75, 0, {t0.branding_welcome_message.text()},
       {"Labas,\nčia Onos diskai.\n"},
       [](BrandingTexts& t, const std::vector<std::string>& v) { t.branding_welcome_message = v[0].c_str(); }},
      {"caption", MainWindow::ID_MENU_EDIT_CAPTION, 26, 204, {t0.branding_caption.text()}, {"Onos archyvas"},
       [](BrandingTexts& t, const std::vector<std::string>& v) { t.branding_caption = v[0].c_str(); }},
      {"status line", MainWindow::ID_MENU_EDIT_STATUSBAR, 26, 205, {t0.branding_statusline_bootup.text()},
       {"Būsena: gerai"},
       [](BrandingTexts& t, const std::vector<std::string>& v) { t.branding_statusline_bootup = v[0].c_str(); }},
      {"owner", MainWindow::ID_MENU_EDIT_USER, 26, 0,
       {t0.user.text(), t0.disk.text(), t0.contact.text(), t0.comments.text()},
       {"Ona Šimkutė", "Diskas B", "ona@example.org\ntel. 8 600 00000", ""},
       [](BrandingTexts& t, const std::vector<std::string>& v) {
         t.user = v[0].c_str();
         t.disk = v[1].c_str();
         t.contact = v[2].c_str();
         t.comments = v[3].c_str();
       }},
  };
  return list;
}

}  // namespace

TEST_F(BrandingEdit, EachCommandProposesItsTextsAndAcceptingStoresAndShowsThem) {
  // Each command starts again from initial() with dirty cleared, so each is checked on its own.
  // Accepting must set dirty.
  for (const Command& c : commands()) {
    set_current_branding(initial());
    window->show_catalogue_texts();
    dirty = false;
    Shown shown = run_command(c.id, c.typed, true);
    ASSERT_TRUE(shown.up) << c.what;
    EXPECT_EQ(shown.title, getstring(c.title)) << c.what;
    if (c.prompt) {
      EXPECT_EQ(shown.message, getstring(c.prompt)) << c.what;
    }
    EXPECT_EQ(shown.texts, c.proposed) << c.what;
    BrandingTexts want = initial();
    c.apply(want, c.typed);
    expect_texts(want, c.what);
    expect_shown(want, c.what);
    EXPECT_TRUE(dirty) << c.what;
  }
}

TEST_F(BrandingEdit, CancelChangesNothing) {
  // There is no reset between commands. Because cancelling must change nothing, every command
  // still starts from SetUp's texts.
  for (const Command& c : commands()) {
    dirty = false;
    ASSERT_TRUE(run_command(c.id, c.typed, false).up) << c.what;
    expect_texts(initial(), c.what);
    expect_shown(initial(), c.what);
    EXPECT_FALSE(dirty) << c.what;
  }
}

TEST_F(BrandingEdit, EmptyTextsGiveTheUsualTitleStatusAndBanner) {
  const std::vector<std::string> nothing = {"", "", "", ""};
  // Caption, status line and all owner fields are emptied in turn. The title becomes the unsaved
  // mark before a fixed caption, the status line returns to usual_status, and the banner shows
  // only the address.
  for (FXSelector id : {MainWindow::ID_MENU_EDIT_CAPTION, MainWindow::ID_MENU_EDIT_STATUSBAR,
                        MainWindow::ID_MENU_EDIT_USER})
    ASSERT_TRUE(run_command(id, nothing, true).up);
  EXPECT_STREQ(window->getTitle().text(), "*Failo naršyklė");
  EXPECT_EQ(window->sbar->getStatusLine()->getNormalText().text(), usual_status);
  EXPECT_EQ(window->branding_banner->banner_line(), FXString(VANTIS_WEB_ADDRESS));
}

TEST_F(BrandingEdit, EditedTextsAreSavedAndComeBackWithTheFile) {
  // Starting from empty texts means every edited value differs from what the window shows by
  // default.
  set_current_branding(BrandingTexts{});
  window->show_catalogue_texts();
  for (const Command& c : commands()) ASSERT_TRUE(run_command(c.id, c.typed, true).up) << c.what;
  BrandingTexts edited;
  for (const Command& c : commands()) c.apply(edited, c.typed);
  expect_texts(edited, "edited");

  char pattern[] = "/tmp/vantis-brand-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string path = std::string(pattern) + "/texts.vantis";
  std::vector<std::string> boxes;
  // Every message box that appears during save and load is answered with OK and its text recorded.
  TimerHandle answering = when(
      [&] {
        FXWindow* w = modal_window();
        if (!w || !w->isMemberOf(FXMETACLASS(FXMessageBox))) return false;
        boxes.push_back(message_box_text(w).text());
        answer_modal(FXMessageBox::ID_CLICKED_OK);
        return false;
      },
      20, 60000);
  ASSERT_TRUE(window->save_catalogue(path.c_str()));
  EXPECT_FALSE(dirty);
  // Another catalogue's texts on screen, then the saved file again.
  set_current_branding(BrandingTexts{});
  window->show_catalogue_texts();
  expect_shown(BrandingTexts{}, "cleared");
  // The timer stays active until after load_catalogue, so boxes from both saving and loading are
  // answered. The two expected are string 58 and then the edited welcome message.
  ASSERT_TRUE(window->load_catalogue(path.c_str()));
  cancel(answering);
  std::system(("rm -rf '" + std::string(pattern) + "'").c_str());

  expect_texts(edited, "reloaded");
  expect_shown(edited, "reloaded");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], getstring(58));
  EXPECT_EQ(boxes[1], edited.branding_welcome_message.text());
  // Loading the saved file leaves no unsaved changes.
  EXPECT_FALSE(dirty);
}
