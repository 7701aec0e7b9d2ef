// The library window in a real main window: the table of catalogues, the
// search that follows the typing over all of them, opening a result in its
// catalogue, a refresh in the background while the window goes on
// answering, and the main window keeping the library in step with the
// catalogues it saves.

#include <fxkeys.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "LibraryWindow.h"
#include "branding.h"
#include "catalogue/search_results.h"
#include "i18n/i18n.h"
#include "library/Library.h"
#include "library/LibraryTasks.h"
#include "library_fixture.h"
#include "main.h"
#include "test_support.h"
#include "vantis.h"
#include "widgets/CustomFXTreeList.h"
#include "widgets/FileList.h"
#include "widgets/SearchCriteriaPanel.h"

namespace {

std::string disc(const std::string& disk, const std::vector<std::string>& files) {
  std::vector<FixtureEntry> entries{{0, true, disk + " root", "", 0, 0, 0, 0, false},
                                    {1, true, "Nuotraukos", "", 0, 0, 0, 0, false}};
  for (const std::string& f : files) entries.push_back({2, false, f, "", 100, 1300000000, 0, 0, false});
  return fixture_xml(entries, disk, "Ona");
}

class LibraryWindowTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    if (IsSkipped()) return;
    a = dir / "a.vantis";
    b = dir / "b.vantis";
    ASSERT_TRUE(write_file(a, disc("DVD A", {"IMG_4410.JPG", "IMG_4411.JPG", "zebra.txt"}), true));
    ASSERT_TRUE(write_file(b, disc("DVD B", {"IMG_4412.JPG", "alpha.txt"}), true));
    library = dir / "library.sqlite3";
    Library(library).add({a, b});
    window->set_library_file(library);
    window->show();
    pump();
  }

  LibraryWindow* open_library() {
    window->handle(window, FXSEL(SEL_COMMAND, MainWindow::ID_MENU_LIBRARY), nullptr);
    pump();
    return window->library_window;
  }
  // Types pattern into the search field, as a user would, and waits for
  // every result to be on screen.
  void type(const char* pattern) {
    LibraryWindow* w = window->library_window;
    w->criteria->txt_pattern->setText(pattern);
    w->criteria->txt_pattern->handle(w->criteria->txt_pattern, FXSEL(SEL_CHANGED, 0), nullptr);
    w->handle(w->criteria->txt_pattern, FXSEL(SEL_CHANGED, LibraryWindow::ID_CRITERIA), nullptr);
    ASSERT_TRUE(pump_until([w] { return !w->searching(); }, 30000));
  }
  std::vector<std::string> cells(FXIconList* list, int column) const {
    std::vector<std::string> out;
    for (FXint i = 0; i < list->getNumItems(); ++i) out.push_back(list->getItemText(i).section('\t', column).text());
    return out;
  }
  // Answers each message box that comes up with its first button until
  // cancelled; progress windows close by themselves.
  static TimerHandle answer_boxes(FXSelector button = FXMessageBox::ID_CLICKED_OK) {
    return when([button] {
      FXWindow* m = modal_window();
      if (m && m->isMemberOf(FXMETACLASS(FXMessageBox))) answer_modal(button);
      return false;
    });
  }
  void wait_for_tasks(size_t finished) {
    ASSERT_TRUE(pump_until([&] { return window->library()->progress().finished >= finished; }, 30000));
    pump_for(3 * LibraryWindow::TICK_MS);
  }

  TempDir dir;
  std::string a, b, library;
};

}  // namespace

TEST_F(LibraryWindowTest, CtrlLOpensTheTableOfCatalogues) {
  FXEvent ev{};
  ev.type = SEL_KEYPRESS;
  ev.code = KEY_l;
  ev.state = CONTROLMASK;
  ev.text = "l";
  window->handle(window, FXSEL(SEL_KEYPRESS, 0), &ev);
  pump();
  LibraryWindow* w = window->library_window;
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->shown());
  EXPECT_EQ(modal_window(), nullptr);
  EXPECT_EQ(cells(w->catalogues, 0), (std::vector<std::string>{"DVD A", "DVD B"}));
  EXPECT_EQ(cells(w->catalogues, 1), (std::vector<std::string>{"Ona", "Ona"}));
  EXPECT_EQ(cells(w->catalogues, 2), (std::vector<std::string>{"5", "4"}));
  EXPECT_EQ(cells(w->catalogues, 7), (std::vector<std::string>{getstring(362), getstring(362)}));
  EXPECT_EQ(cells(w->catalogues, 8), (std::vector<std::string>{a, b}));
  // No source was recorded: the scan time and the free space are empty.
  EXPECT_EQ(cells(w->catalogues, 4), (std::vector<std::string>{"", ""}));
  EXPECT_EQ(cells(w->catalogues, 5), (std::vector<std::string>{"", ""}));
  EXPECT_EQ(open_library(), w);
}

TEST_F(LibraryWindowTest, TypingSearchesEveryDiscAndTheResultsSort) {
  LibraryWindow* w = open_library();
  type("IMG_44");
  // A mask without wildcards matches whole names only.
  EXPECT_EQ(w->results->getNumItems(), 0);
  type("*IMG_44*");
  ASSERT_EQ(cells(w->results, 0), (std::vector<std::string>{"IMG_4410.JPG", "IMG_4411.JPG", "IMG_4412.JPG"}));
  EXPECT_EQ(cells(w->results, 1), (std::vector<std::string>{"DVD A", "DVD A", "DVD B"}));
  EXPECT_EQ(cells(w->results, 2)[2], "DVD B root/Nuotraukos/IMG_4412.JPG");
  FXString summary;
  summary.format(getstring(224), "3", "300");
  EXPECT_EQ(w->lab_summary->getText(), summary);

  // A click on the disc's caption sorts by it, again the other way.
  w->handle(w->results->getHeader(), FXSEL(SEL_COMMAND, LibraryWindow::ID_RESULTS_HEADER), (void*)(FXival)1);
  w->handle(w->results->getHeader(), FXSEL(SEL_COMMAND, LibraryWindow::ID_RESULTS_HEADER), (void*)(FXival)1);
  EXPECT_EQ(cells(w->results, 1), (std::vector<std::string>{"DVD B", "DVD A", "DVD A"}));

  // The other criteria follow their fields: directories only now.
  w->criteria->optm_kind->setCurrentNo(1);
  w->handle(w->criteria->optm_kind, FXSEL(SEL_COMMAND, LibraryWindow::ID_CRITERIA), nullptr);
  ASSERT_TRUE(pump_until([w] { return !w->searching(); }, 30000));
  EXPECT_EQ(w->results->getNumItems(), 0);
  type("*uot*");
  EXPECT_EQ(cells(w->results, 0), (std::vector<std::string>{"Nuotraukos", "Nuotraukos"}));
  // Still in the order of the disc, downwards.
  EXPECT_EQ(cells(w->results, 1), (std::vector<std::string>{"DVD B", "DVD A"}));

  // A pattern that is not an expression says so instead of counting.
  w->criteria->optm_type->setCurrentNo(1);
  type("(");
  EXPECT_EQ(w->lab_summary->getText(), getstring(101));
}

TEST_F(LibraryWindowTest, AResultOpensItsCatalogueAndShowsTheEntry) {
  LibraryWindow* w = open_library();
  type("*IMG_4412*");
  ASSERT_EQ(w->results->getNumItems(), 1);
  // Unsaved changes on screen: the load asks first, as it always does, and
  // goes on without saving them.
  dirty = true;
  int questions = 0;
  TimerHandle answer = when([&] {
    FXWindow* m = modal_window();
    if (!m) return false;
    // The load's progress window is modal too: only the question is answered.
    if (!m->isMemberOf(FXMETACLASS(FXMessageBox))) return false;
    if (message_box_text(m) == getstring(389)) ++questions;
    answer_modal(FXMessageBox::ID_CLICKED_NO);
    return false;
  });
  FXEvent ev{};
  ev.type = SEL_KEYPRESS;
  ev.code = KEY_Return;
  w->results->setCurrentItem(0);
  w->handle(w->results, FXSEL(SEL_KEYPRESS, LibraryWindow::ID_RESULTS), &ev);
  cancel(answer);
  EXPECT_EQ(questions, 1);
  EXPECT_EQ(std::string(window->get_catalogue_file().text()), b);
  CustomFXTreeItem* current = tree->getCurrentItem();
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(std::string(entry_path(current).text()), "DVD B root/Nuotraukos/IMG_4412.JPG");
  EXPECT_TRUE(current->isSelected());
  EXPECT_TRUE(window->file_list_visible);

  // Another result of the catalogue on screen needs no load.
  type("*alpha*");
  w->handle(w->results, FXSEL(SEL_DOUBLECLICKED, LibraryWindow::ID_RESULTS), (void*)(FXival)0);
  EXPECT_EQ(std::string(entry_path(tree->getCurrentItem()).text()), "DVD B root/Nuotraukos/alpha.txt");
}

// Another program holds the library's write lock: the refresh the window
// asked for waits in the background, and a search still answers.
TEST_F(LibraryWindowTest, ARefreshRunsInTheBackgroundWhileTheWindowAnswers) {
  LibraryWindow* w = open_library();
  ASSERT_TRUE(write_file(a, disc("DVD A", {"IMG_4410.JPG", "renamed.txt"}), true));
  struct stat st;
  ASSERT_EQ(stat(a.c_str(), &st), 0);
  timespec times[2] = {st.st_atim, st.st_mtim};
  times[1].tv_sec += 10;
  ASSERT_EQ(utimensat(AT_FDCWD, a.c_str(), times, 0), 0);

  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(library.c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  w->handle(w->btn_refresh, FXSEL(SEL_COMMAND, LibraryWindow::ID_REFRESH), nullptr);
  ASSERT_TRUE(pump_until([&] { return window->library()->progress().total == 1; }));
  type("*zebra*");
  EXPECT_EQ(w->results->getNumItems(), 1);
  EXPECT_TRUE(window->library()->progress().busy);
  EXPECT_NE(w->lab_status->getText().find(a.c_str()), -1);

  ASSERT_EQ(sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(holder);
  wait_for_tasks(1);
  // The search runs again over the new index.
  ASSERT_TRUE(pump_until([w] { return !w->searching(); }, 30000));
  EXPECT_EQ(w->results->getNumItems(), 0);
  FXString done;
  done.format(getstring(381), "1", "1", "0", "0");
  EXPECT_EQ(w->lab_status->getText(), done);
  EXPECT_EQ(cells(w->catalogues, 2), (std::vector<std::string>{"4", "4"}));
}

TEST_F(LibraryWindowTest, SavingKeepsTheLibraryInStep) {
  // A catalogue the library holds is indexed again when it is saved.
  ASSERT_TRUE(window->load_catalogue(a.c_str()));
  CustomFXTreeItem* first = tree->getFirstItem();
  as_dir(first->getData())->name = tree->get_store().text("Renamed root");
  TimerHandle ok = answer_boxes();
  ASSERT_TRUE(window->save_catalogue(a.c_str()));
  cancel(ok);
  wait_for_tasks(1);
  LibraryWindow* w = open_library();
  w->criteria->optm_kind->setCurrentNo(2);
  type("Renamed*");
  EXPECT_EQ(cells(w->results, 2), std::vector<std::string>{"Renamed root"});

  // A new catalogue goes in when the scan asked for it; a catalogue not in
  // the library and not asked for stays out.
  const std::string c = dir / "c.vantis", d = dir / "d.vantis";
  window->set_add_to_library_on_save(true);
  ok = answer_boxes();
  ASSERT_TRUE(window->save_catalogue(c.c_str()));
  ASSERT_TRUE(window->save_catalogue(d.c_str()));
  cancel(ok);
  wait_for_tasks(3);
  std::vector<std::string> paths;
  for (const LibraryCatalogue& cat : Library(library).catalogues()) paths.push_back(cat.path);
  EXPECT_EQ(paths, (std::vector<std::string>{a, b, c}));
  EXPECT_EQ(cells(w->catalogues, 8), paths);
}

TEST_F(LibraryWindowTest, ADamagedLibraryIsNamedBesideItsButtons) {
  ASSERT_TRUE(write_file(library, std::string(4096, 'x')));
  unlink((library + "-wal").c_str());
  unlink((library + "-shm").c_str());
  LibraryWindow* w = open_library();
  EXPECT_EQ(w->catalogues->getNumItems(), 0);
  FXString first;
  first.format(getstring(350), library.c_str());
  EXPECT_EQ(w->lab_status->getText().find(first), 0);
  // The search says so too, and the rebuild mends it.
  type("*");
  EXPECT_EQ(w->lab_summary->getText().find(first), 0);
  TimerHandle yes = answer_boxes(FXMessageBox::ID_CLICKED_YES);
  w->handle(w->btn_rebuild, FXSEL(SEL_COMMAND, LibraryWindow::ID_REBUILD), nullptr);
  cancel(yes);
  wait_for_tasks(1);
  EXPECT_EQ(w->catalogues->getNumItems(), 0);
  type("*");
  FXString none;
  none.format(getstring(224), "0", "0");
  EXPECT_EQ(w->lab_summary->getText(), none);
  struct stat st;
  EXPECT_EQ(stat((library + ".damaged").c_str(), &st), 0);
}
