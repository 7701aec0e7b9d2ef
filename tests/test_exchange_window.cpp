// Eksportuoti... and Importuoti... in a real main window on the test display,
// with the dialogs answered by the test: an import replaces the catalogue on
// screen as a new one only when the whole export was read; an export writes
// the chosen format and replaces a file only when asked.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ProgressWindow.h"
#include "branding.h"
#include "catalogue/CatalogueImport.h"
#include "gui_harness.h"
#include "i18n/i18n.h"
#include "main.h"
#include "test_support.h"
#include "vantis.h"
#include "widgets/CustomFXTreeList.h"

namespace {

const std::string SAMPLE = std::string(VANTIS_SOURCE_DIR) + "/samples/demo.vantis";

const std::string EXPORT =
    "[1,2,{\"progname\":\"ncdu\",\"progver\":\"1.18\",\"timestamp\":1797252638},\n"
    "[{\"name\":\"/srv/data\",\"asize\":4096},\n"
    "{\"name\":\"a.txt\",\"asize\":5,\"mtime\":1299215167},\n"
    "[{\"name\":\"sub\"},{\"name\":\"big\",\"asize\":5000}],\n"
    "{\"name\":\"proc\",\"excluded\":\"otherfs\"}]]\n";

// What the dialogs of one command showed, answered in order: the unsaved
// changes question (as `replace_catalogue` says), the file dialog (with
// `file` and the file type `type`, or cancelled when file is empty), the
// question about replacing a file (as `replace_file` says); other boxes
// are recorded and closed.
struct Dialogs {
  bool replace_catalogue = true;
  std::string file;
  FXint type = -1;
  bool replace_file = true;
  int catalogue_questions = 0;
  int file_questions = 0;
  bool file_dialog_seen = false;
  bool progress_seen = false;
  std::vector<std::string> boxes;
};

TimerHandle answer(Dialogs& d) {
  return when(
      [&d] {
        FXWindow* w = modal_window();
        if (!w) return false;
        if (w->isMemberOf(FXMETACLASS(FXFileDialog))) {
          FXFileDialog* dialog = static_cast<FXFileDialog*>(w);
          d.file_dialog_seen = true;
          if (d.file.empty()) {
            dialog->handle(dialog, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
          } else {
            if (d.type >= 0) dialog->setCurrentPattern(d.type);
            dialog->setFilename(d.file.c_str());
            dialog->handle(dialog, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
          }
        } else if (w->isMemberOf(FXMETACLASS(ProgressWindow))) {
          d.progress_seen = true;
        } else if (w->isMemberOf(FXMETACLASS(FXMessageBox))) {
          const std::string caption = static_cast<FXTopWindow*>(w)->getTitle().text();
          if (message_box_text(w) == getstring(389)) {
            ++d.catalogue_questions;
            answer_modal(d.replace_catalogue ? FXMessageBox::ID_CLICKED_NO : FXMessageBox::ID_CLICKED_CANCEL);
          } else if (caption == getstring(126)) {
            ++d.file_questions;
            answer_modal(d.replace_file ? FXMessageBox::ID_CLICKED_YES : FXMessageBox::ID_CLICKED_NO);
          } else {
            d.boxes.push_back(message_box_text(w).text());
            answer_modal(FXMessageBox::ID_CLICKED_OK);
          }
        }
        return false;
      },
      20, 60000);
}

class ExchangeWindow : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    if (IsSkipped()) return;
    char pattern[] = "/tmp/vantis-exchange-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    pump_until([this] { return window->shown(); });
    Dialogs d;
    TimerHandle answering = answer(d);
    ASSERT_TRUE(window->load_catalogue(SAMPLE.c_str()));
    cancel(answering);
  }
  void TearDown() override {
    set_current_branding(BrandingTexts{});
    if (!dir.empty()) std::system(("rm -rf '" + dir + "'").c_str());
    MainWindowFixture::TearDown();
  }

  void run(FXSelector id, Dialogs& d) {
    TimerHandle answering = answer(d);
    window->handle(window, FXSEL(SEL_COMMAND, id), nullptr);
    cancel(answering);
  }

  std::string write(const std::string& name, const std::string& bytes) {
    const std::string path = dir + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
  }

  std::vector<std::string> entries() const {
    std::vector<std::string> out;
    for_each_item(*tree, [&out](CustomFXTreeItem* item, int depth) {
      out.push_back(std::string(static_cast<size_t>(depth), ' ') + item->getText().text());
    });
    return out;
  }

  std::string dir;
};

TEST_F(ExchangeWindow, ImportReplacesTheCatalogueAsANewOne) {
  dirty = true;
  Dialogs d;
  d.file = write("server.json", EXPORT);
  run(MainWindow::ID_MENU_IMPORT, d);
  EXPECT_EQ(d.catalogue_questions, 1);
  EXPECT_TRUE(d.progress_seen);
  EXPECT_EQ(entries(), (std::vector<std::string>{"data", " a.txt", " sub", "  big"}));
  ImportCounts counts;
  counts.dirs = 2;
  counts.files = 2;
  counts.bytes = 5005;
  counts.excluded = 1;
  counts.without_mtime = 1;
  EXPECT_EQ(d.boxes, std::vector<std::string>{CatalogueImport::summary_text(counts).text()});
  EXPECT_NE(d.boxes[0].find(FXString().format(getstring(284), "1").text()), std::string::npos);
  // A new catalogue: not saved yet, no file of its own, no texts of the old one.
  EXPECT_TRUE(dirty);
  EXPECT_TRUE(window->get_catalogue_file().empty());
  EXPECT_TRUE(disk.empty());
  pump();
  EXPECT_EQ(window->getTitle(), FXString("*") + getstring(13));
  EXPECT_EQ(as_dir(tree->getFirstItem()->getData())->size, 5005u);
  EXPECT_EQ(window->get_listed_item(), tree->getFirstItem());
}

TEST_F(ExchangeWindow, FailedOrDeclinedImportKeepsTheCatalogueOnScreen) {
  const std::vector<std::string> before = entries();
  const FXString caption = window->getTitle();
  dirty = true;

  Dialogs declined;
  declined.replace_catalogue = false;
  declined.file = write("server.json", EXPORT);
  run(MainWindow::ID_MENU_IMPORT, declined);
  EXPECT_FALSE(declined.file_dialog_seen);

  Dialogs damaged;
  damaged.file = write("damaged.json", EXPORT.substr(0, 150));
  run(MainWindow::ID_MENU_IMPORT, damaged);
  FXString message, expected;
  message.format(getstring(288), "150", getstring(292));
  expected.format(getstring(88), message.text());
  EXPECT_EQ(damaged.boxes, std::vector<std::string>{expected.text()});

  EXPECT_EQ(entries(), before);
  pump();
  EXPECT_EQ(window->getTitle(), "*" + caption);
  EXPECT_TRUE(dirty);
  EXPECT_EQ(window->get_catalogue_file(), FXPath::absolute(SAMPLE.c_str()));
}

// The file type chosen names the format unless the name already has a
// format's extension; an existing file is replaced only when the user says so.
TEST_F(ExchangeWindow, ExportWritesTheChosenFormat) {
  Dialogs html;
  html.file = dir + "/page";
  html.type = 2;
  run(MainWindow::ID_MENU_EXPORT, html);
  EXPECT_TRUE(html.progress_seen);
  EXPECT_EQ(html.boxes, std::vector<std::string>{getstring(280)});
  EXPECT_EQ(read_bytes(dir + "/page.html").compare(0, 15, "<!DOCTYPE html>"), 0);

  Dialogs json;
  json.file = dir + "/tree.JSON";
  json.type = 0;
  run(MainWindow::ID_MENU_EXPORT, json);
  EXPECT_EQ(read_bytes(dir + "/tree.JSON").compare(0, 6, "[1,2,{"), 0);

  Dialogs kept;
  kept.file = write("table.csv", "previous");
  kept.replace_file = false;
  run(MainWindow::ID_MENU_EXPORT, kept);
  EXPECT_EQ(kept.file_questions, 1);
  EXPECT_FALSE(kept.progress_seen);
  EXPECT_EQ(read_bytes(kept.file), "previous");

  Dialogs replaced;
  replaced.file = kept.file;
  run(MainWindow::ID_MENU_EXPORT, replaced);
  EXPECT_EQ(replaced.file_questions, 1);
  EXPECT_EQ(read_bytes(kept.file).compare(0, 16, "kind,path,size,m"), 0);
  // Exporting changes nothing in the catalogue.
  EXPECT_FALSE(dirty);
}

}  // namespace
