// Opening and saving catalogues through the main window's commands, in a
// real window on the test display, with the file dialogs and message boxes
// answered by the test.

#include <gtest/gtest.h>
#include <zlib.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ProgressWindow.h"
#include "branding.h"
#include "gui_harness.h"
#include "i18n/i18n.h"
#include "main.h"
#include "test_support.h"
#include "vantis.h"
#include "widgets/BrandingPanel.h"
#include "widgets/CustomFXTreeList.h"

namespace {

const std::string SAMPLE = std::string(VANTIS_SOURCE_DIR) + "/samples/demo.vantis";

void write_gz(const std::string& path, const std::string& xml) {
  gzFile f = gzopen(path.c_str(), "wb9");
  gzwrite(f, xml.data(), static_cast<unsigned>(xml.size()));
  gzclose(f);
}

// What the dialogs of one command showed, answered in order.
struct Dialogs {
  std::string file_to_choose;  // empty: cancel the file dialog
  bool replace = true;         // the answer to the question about replacing a file
  bool file_dialog_seen = false;
  std::string dialog_directory;  // where the file dialog opened
  std::string dialog_file;       // and the file it proposed, empty for none
  std::vector<std::string> boxes;     // texts of the message boxes, in order
  std::vector<std::string> captions;  // and their captions
  int replace_questions = 0;          // unsaved changes: save them? (answered don't save)
  bool progress_seen = false;
};

// Answers every modal dialog of the command that is about to run: the file
// dialog with the chosen name (or cancel), the question about replacing a
// file as d.replace says, the question before unsaved changes are replaced
// with yes, each other message box with its first button. Progress windows
// are left to close by themselves.
TimerHandle answer_dialogs(Dialogs& d) {
  return when(
      [&d] {
        FXWindow* w = modal_window();
        if (!w) return false;
        if (w->isMemberOf(FXMETACLASS(FXFileDialog))) {
          FXFileDialog* fd = static_cast<FXFileDialog*>(w);
          d.file_dialog_seen = true;
          d.dialog_directory = fd->getDirectory().text();
          d.dialog_file = fd->getFilename().text();
          if (d.file_to_choose.empty()) {
            fd->handle(fd, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
          } else {
            fd->setFilename(d.file_to_choose.c_str());
            fd->handle(fd, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
          }
        } else if (w->isMemberOf(FXMETACLASS(FXMessageBox)) && message_box_text(w) == getstring(389)) {
          ++d.replace_questions;
          answer_modal(FXMessageBox::ID_CLICKED_NO);
        } else if (w->isMemberOf(FXMETACLASS(FXMessageBox))) {
          d.boxes.push_back(message_box_text(w).text());
          d.captions.push_back(static_cast<FXTopWindow*>(w)->getTitle().text());
          if (d.captions.back() == getstring(126))
            answer_modal(d.replace ? FXMessageBox::ID_CLICKED_YES : FXMessageBox::ID_CLICKED_NO);
          else
            answer_modal(FXMessageBox::ID_CLICKED_OK);
        } else if (w->isMemberOf(FXMETACLASS(ProgressWindow))) {
          d.progress_seen = true;
        }
        return false;
      },
      20, 60000);
}

class CatalogueCommands : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    if (IsSkipped()) return;
    char pattern[] = "/tmp/vantis-cmd-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    pump_until([this] { return window->shown(); });
    set_current_branding(BrandingTexts{});
    dirty = false;
  }
  void TearDown() override {
    set_current_branding(BrandingTexts{});
    if (!dir.empty()) std::system(("rm -rf '" + dir + "'").c_str());
    MainWindowFixture::TearDown();
  }

  // Runs one menu command with its dialogs answered by d.
  void run_command(FXSelector id, Dialogs& d) {
    TimerHandle answering = answer_dialogs(d);
    window->handle(window, FXSEL(SEL_COMMAND, id), nullptr);
    cancel(answering);
  }

  void load(const std::string& path, Dialogs& d) {
    d.file_to_choose = path;
    run_command(MainWindow::ID_MENU_LOAD_REPORT, d);
  }

  std::vector<std::string> top_labels() const {
    std::vector<std::string> out;
    for (CustomFXTreeItem* i = tree->getFirstItem(); i; i = i->getNext()) out.push_back(i->getText().text());
    return out;
  }

  std::string dir;
};

}  // namespace

TEST_F(CatalogueCommands, LoadShowsTreeBannerMarksAndWelcome) {
  Dialogs d;
  load(SAMPLE, d);
  EXPECT_TRUE(d.file_dialog_seen);
  EXPECT_TRUE(d.progress_seen);
  ASSERT_EQ(d.boxes.size(), 1u);
  EXPECT_EQ(d.boxes[0], branding_welcome_message.text());
  EXPECT_EQ(d.captions[0], getstring(2));
  EXPECT_NE(d.boxes[0].find('\n'), std::string::npos);  // the backslash-n became a line break
  ASSERT_NE(tree->getFirstItem(), nullptr);
  EXPECT_FALSE(dirty);
  EXPECT_FALSE(disk.empty());
  EXPECT_FALSE(user.empty());
  std::string line = window->branding_banner->banner_line().text();
  EXPECT_EQ(line, std::string(getstring(105)) + disk.text() + ", " + getstring(106) + user.text() + " -- " +
                      VANTIS_WEB_ADDRESS);
  // The sample's caption, with its file's name, and status-line text are
  // shown; the load left no unsaved changes to mark.
  EXPECT_FALSE(branding_caption.empty());
  pump();
  EXPECT_STREQ(window->getTitle().text(), (branding_caption + " — " + FXPath::name(SAMPLE.c_str())).text());
  EXPECT_EQ(window->sbar->getStatusLine()->getNormalText(), branding_statusline_bootup);
  // Directory marks are derived: the sample has marks somewhere below the top.
  EXPECT_NE(tree->getFirstItem()->getOpenIcon(), dir_icon);
  // The list shows the new catalogue's top directory.
  EXPECT_EQ(window->get_listed_item(), tree->getFirstItem());
}

TEST_F(CatalogueCommands, CancelledLoadChangesNothing) {
  Dialogs first;
  load(SAMPLE, first);
  std::vector<std::string> before = top_labels();
  dirty = true;
  Dialogs d;
  load("", d);
  EXPECT_EQ(d.replace_questions, 1);
  EXPECT_TRUE(d.file_dialog_seen);
  EXPECT_FALSE(d.progress_seen);
  EXPECT_TRUE(d.boxes.empty());
  EXPECT_EQ(top_labels(), before);
  EXPECT_TRUE(dirty);
}

TEST_F(CatalogueCommands, FailedLoadKeepsTheCatalogueOnScreen) {
  Dialogs first;
  load(SAMPLE, first);
  std::vector<std::string> labels = top_labels();
  FXString banner = window->branding_banner->banner_line();
  BrandingTexts texts = current_branding();
  CustomFXTreeItem* listed = window->get_listed_item();
  dirty = true;

  std::string corrupt = dir + "/corrupt.vantis";
  write_gz(corrupt, "<?xml version=\"1.0\"?><vantis><data><dir name=\"YQ==\"><file name=\"Yg==\"/>");
  // Deeper nesting than the reader takes, in a file of a few kilobytes.
  std::string deep = dir + "/deep.vantis";
  std::string levels = "<?xml version=\"1.0\"?><vantis><data>";
  for (int i = 0; i < 300000; ++i) levels += "<x>";
  write_gz(deep, levels);
  FXString too_deep;
  too_deep.format(getstring(232), "250 000");
  // The open dialog only returns files that exist, so a file that cannot be
  // opened is handed to the command behind the dialog directly.
  struct Case {
    std::string path;
    std::string message;
    bool through_dialog;
  } cases[] = {{corrupt, std::string(getstring(84)) + "\n" + corrupt + ": " + getstring(393), true},
               {dir + "/missing.vantis",
                std::string(getstring(83)) + "\n" + dir + "/missing.vantis: " + getstring(394), false},
               {deep, too_deep.text(), true}};
  for (const Case& c : cases) {
    Dialogs d;
    if (c.through_dialog) {
      load(c.path, d);
    } else {
      TimerHandle answering = answer_dialogs(d);
      EXPECT_FALSE(window->load_catalogue(c.path.c_str()));
      cancel(answering);
    }
    FXString expected;
    expected.format(getstring(88), c.message.c_str());
    ASSERT_EQ(d.boxes.size(), 1u) << c.path;
    EXPECT_EQ(d.boxes[0], expected.text());
    EXPECT_EQ(top_labels(), labels);
    EXPECT_EQ(window->branding_banner->banner_line(), banner);
    EXPECT_EQ(user, texts.user);
    EXPECT_EQ(branding_welcome_message, texts.branding_welcome_message);
    EXPECT_EQ(window->get_listed_item(), listed);
    EXPECT_TRUE(dirty);
  }
}

TEST_F(CatalogueCommands, SaveAddsExtensionReportsAndClearsDirty) {
  Dialogs loaded;
  load(SAMPLE, loaded);
  dirty = true;
  Dialogs d;
  d.file_to_choose = dir + "/copy";
  run_command(MainWindow::ID_MENU_SAVE_REPORT, d);
  ASSERT_EQ(d.boxes.size(), 1u);
  EXPECT_EQ(d.boxes[0], getstring(58));
  EXPECT_EQ(d.captions[0], getstring(2));
  EXPECT_FALSE(dirty);
  // The document is the sample's, except that the welcome message's
  // backslash-n is a real line break now.
  std::string saved = gunzip(dir + "/copy.vantis");
  std::string sample = gunzip(SAMPLE);
  auto without_welcome = [](std::string doc) {
    size_t from = doc.find("<welcome-msg>");
    size_t to = doc.find("</welcome-msg>");
    return from == std::string::npos || to == std::string::npos ? doc : doc.erase(from, to - from);
  };
  EXPECT_EQ(without_welcome(saved), without_welcome(sample));
  EXPECT_NE(saved, sample);
  // Saving again without changes writes the same document again.
  Dialogs again;
  again.file_to_choose = dir + "/copy.VANTIS";
  run_command(MainWindow::ID_MENU_SAVE_REPORT, again);
  EXPECT_EQ(gunzip(dir + "/copy.VANTIS"), saved);
}

TEST_F(CatalogueCommands, FailedSaveKeepsThePreviousFileAndDirty) {
  std::string target = dir + "/kept.vantis";
  write_gz(target, "previous contents");
  std::string before = read_bytes(target);

  std::string failing = dir + "/failing.vantis";
  write_gz(failing,
           "<?xml version=\"1.0\" encoding=\"utf-8\"?><vantis><my></my><data><dir name=\"ZA==\">"
           "<file name=\"VkFOVElTLUZBSUw=\" at=\"0\" mt=\"0\" ct=\"0\"/></dir></data></vantis>");
  Dialogs loaded;
  load(failing, loaded);
  ASSERT_NE(tree->getFirstItem(), nullptr);
  dirty = true;

  Dialogs d;
  d.file_to_choose = target;
  run_command(MainWindow::ID_MENU_SAVE_REPORT, d);
  FXString expected;
  expected.format(getstring(88), "User-Requested fault");
  ASSERT_EQ(d.boxes.size(), 2u);
  EXPECT_EQ(d.captions[0], getstring(126));  // replacing another file was confirmed
  EXPECT_EQ(d.boxes[1], expected.text());
  EXPECT_TRUE(dirty);
  EXPECT_EQ(read_bytes(target), before);
  EXPECT_EQ(std::system(("test $(ls -A '" + dir + "' | wc -l) -eq 2").c_str()), 0) << "a temporary file was left";
}

TEST_F(CatalogueCommands, SaveWhereNothingCanBeWrittenShowsError) {
  dirty = true;
  Dialogs d;
  // The save dialog climbs out of directories that do not exist, so the
  // path goes to the command behind the dialog directly.
  TimerHandle answering = answer_dialogs(d);
  const std::string path = dir + "/no/such/dir/x.vantis";
  EXPECT_FALSE(window->save_catalogue(path.c_str()));
  cancel(answering);
  EXPECT_FALSE(d.progress_seen);
  ASSERT_EQ(d.boxes.size(), 1u);
  EXPECT_EQ(d.boxes[0], std::string(getstring(55)) + "\n" + path + ": " + getstring(394));
  EXPECT_EQ(d.captions[0], getstring(1));
  EXPECT_TRUE(dirty);
}

TEST_F(CatalogueCommands, CatalogueNamedAtStartOpensAfterFirstShow) {
  delete window;
  std::string name = SAMPLE;
  window = new MainWindow(app(), &gfx, name.c_str(), nullptr, 0, true);
  Dialogs d;
  TimerHandle answering = answer_dialogs(d);
  window->create();
  pump_until([&d] { return !d.boxes.empty(); }, 20000);
  pump();
  cancel(answering);
  EXPECT_FALSE(d.file_dialog_seen);
  EXPECT_TRUE(d.progress_seen);
  ASSERT_EQ(d.boxes.size(), 1u);
  EXPECT_EQ(d.boxes[0], branding_welcome_message.text());
  EXPECT_NE(tree->getFirstItem(), nullptr);
  EXPECT_FALSE(dirty);
}

TEST_F(CatalogueCommands, SavingOverAnotherFileAsksFirst) {
  std::string target = dir + "/other.vantis";
  write_gz(target, "previous contents");
  const std::string before = read_bytes(target);
  Dialogs loaded;
  load(SAMPLE, loaded);
  FXString question;
  question.format(getstring(127), target.c_str());
  question.append("\n");
  question.append(getstring(203));
  struct Case {
    bool replace;
    bool written;
  } cases[] = {{false, false}, {true, true}};
  for (const Case& c : cases) {
    dirty = true;
    Dialogs d;
    d.file_to_choose = dir + "/other";  // the extension is added before the question
    d.replace = c.replace;
    run_command(MainWindow::ID_MENU_SAVE_REPORT, d);
    ASSERT_FALSE(d.boxes.empty()) << c.replace;
    EXPECT_EQ(d.captions[0], getstring(126));
    EXPECT_EQ(d.boxes[0], question.text());
    EXPECT_EQ(d.progress_seen, c.written);
    EXPECT_EQ(read_bytes(target) != before, c.written);
    EXPECT_EQ(dirty, !c.written);
    EXPECT_EQ(d.boxes.size(), c.written ? 2u : 1u);
  }
  EXPECT_NE(gunzip(target).find("<vantis>"), std::string::npos) << "the catalogue replaced the file";
}

TEST_F(CatalogueCommands, SavingAgainToTheCatalogueFileDoesNotAsk) {
  std::string own = dir + "/own.vantis";
  ASSERT_EQ(std::system(("cp '" + SAMPLE + "' '" + own + "' && ln -s own.vantis '" + dir + "/link.vantis'").c_str()),
            0);
  Dialogs loaded;
  load(own, loaded);
  // Saved back under its own name, through a link to it, and a new file
  // that becomes the catalogue's file once saved there.
  for (const std::string& name : {own, dir + "/link.vantis", dir + "/./new", dir + "/new.vantis"}) {
    dirty = true;
    Dialogs d;
    d.file_to_choose = name;
    run_command(MainWindow::ID_MENU_SAVE_REPORT, d);
    ASSERT_EQ(d.boxes.size(), 1u) << name;
    EXPECT_EQ(d.boxes[0], getstring(58)) << name;
    EXPECT_FALSE(dirty) << name;
  }
}

TEST_F(CatalogueCommands, FileDialogsOpenInTheCatalogueFolderWithOnlyItsName) {
  std::string folder = dir + "/discs";
  std::string file = folder + "/own.vantis";
  ASSERT_EQ(std::system(("mkdir '" + folder + "' && cp '" + SAMPLE + "' '" + file + "'").c_str()), 0);
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);

  // Before anything was chosen: the working directory, and no name.
  Dialogs first;
  run_command(MainWindow::ID_MENU_LOAD_REPORT, first);
  EXPECT_EQ(first.dialog_directory, cwd);
  EXPECT_EQ(first.dialog_file, "");

  load(file, first);
  for (FXSelector command : {MainWindow::ID_MENU_LOAD_REPORT, MainWindow::ID_MENU_SAVE_REPORT}) {
    Dialogs d;
    run_command(command, d);
    EXPECT_TRUE(d.file_dialog_seen);
    EXPECT_EQ(d.dialog_directory, folder) << command;
    EXPECT_EQ(d.dialog_file, file) << command;
  }
  // A catalogue without a file of its own (scanned, not yet saved): the
  // folder last used, and no name.
  window->set_catalogue_file(FXString());
  for (FXSelector command : {MainWindow::ID_MENU_LOAD_REPORT, MainWindow::ID_MENU_SAVE_REPORT}) {
    Dialogs d;
    run_command(command, d);
    EXPECT_EQ(d.dialog_directory, folder) << command;
    EXPECT_EQ(d.dialog_file, "") << command;
  }
  // A failed load keeps the catalogue on screen, but its folder counts as used.
  std::string broken = dir + "/broken.vantis";
  write_gz(broken, "not a catalogue");
  Dialogs failed;
  load(broken, failed);
  Dialogs d;
  run_command(MainWindow::ID_MENU_SAVE_REPORT, d);
  EXPECT_EQ(d.dialog_directory, dir);
  EXPECT_EQ(d.dialog_file, "");
}
