// Making a new catalogue in the viewer: the create-tree dialog driven in a
// real main window on the test display, its scan on the worker thread, the
// question before unsaved changes are replaced, and the error boxes.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "CreateTreeWindow.h"
#include "branding.h"
#include "catalogue/CatalogueScan.h"
#include "catalogue/display_text.h"
#include "gui_harness.h"
#include "i18n/i18n.h"
#include "main.h"
#include "scan/SystemFileSystem.h"
#include "test_support.h"
#include "vantis.h"
#include "widgets/BrandingPanel.h"
#include "widgets/CustomFXTreeList.h"

namespace {

using Clock = std::chrono::steady_clock;

// Steps run one after another from inside whatever modal loop is running;
// each is retried every 20 ms until it returns true.
class Steps {
 public:
  // Appends a step and returns this object so that calls chain; steps pass strictly in the order
  // they were added.
  Steps& then(std::function<bool()> step) {
    steps.push_back(std::move(step));
    return *this;
  }
  // The step records the time of its first call in a shared time point, where the default value
  // means not started yet. It passes once ms milliseconds have gone by since then. With 20 ms
  // retries, wait(600) first called at t passes on the first retry at or after t + 600 ms.
  Steps& wait(int ms) {
    auto since = std::make_shared<Clock::time_point>();
    return then([since, ms] {
      if (*since == Clock::time_point()) *since = Clock::now();
      return Clock::now() - *since >= std::chrono::milliseconds(ms);
    });
  }
  // Each timer tick runs as many steps in a row as return true, so several ready steps can pass in
  // one tick. The first step that returns false ends the tick and is tried again on the next one.
  // The lambda captures this, so the Steps object must outlive the timer; run_new cancels the
  // timer before returning.
  TimerHandle start() {
    return when(
        [this] {
          while (next < steps.size() && steps[next]()) ++next;
          return next == steps.size();
        },
        20, 60000);
  }
  // Tests check this after the command returns, which catches a step that was never reached or
  // never passed.
  bool done() const { return next == steps.size(); }

 private:
  std::vector<std::function<bool()>> steps;
  // Index of the first step that has not passed yet; it only ever grows.
  size_t next = 0;
};

// Returns the running modal window if it is a create-tree dialog, otherwise null. Steps treat null
// as "not open yet" and return false so that they are retried.
CreateTreeWindow* create_dialog() {
  FXWindow* w = modal_window();
  return w && w->isMemberOf(FXMETACLASS(CreateTreeWindow)) ? static_cast<CreateTreeWindow*>(w) : nullptr;
}

// Sends the command straight to the window's own handler, as its button would, without any input
// event.
void press(FXWindow* w, FXSelector id) { w->handle(w, FXSEL(SEL_COMMAND, id), nullptr); }

// The real file system with failures by entry name, and holds: the walk
// waits at each entry named in holds until the test lets it go, so that a
// test sees the scan at a point of its choosing however fast the machine.
class SlowFileSystem : public SystemFileSystem {
 public:
  // Entries whose stat_entry returns EACCES without touching the disk. They are matched by name
  // alone, so the same name fails in any folder.
  std::set<std::string> unreadable;
  // Set before the scan starts.
  std::set<std::string> holds;

  // Holds are checked before failures, so a name in both sets is held first and then fails. While
  // held, the walking thread blocks under the lock and publishes the name in waiting_at so the
  // test thread can poll it. go is reset on wake, so each let_go releases one held entry.
  int stat_entry(int at, const char* name, ScanStat& st) override {
    if (holds.count(name)) {
      std::unique_lock<std::mutex> guard(lock);
      waiting_at = name;
      // The predicate guards against spurious wakeups and lets through a let_go that came before
      // the wait began.
      changed.wait(guard, [this] { return go; });
      go = false;
      waiting_at.clear();
    }
    if (unreadable.count(name)) return EACCES;
    return SystemFileSystem::stat_entry(at, name, st);
  }
  // The walk waits at the entry name.
  bool waiting(const std::string& name) {
    // waiting_at is written by the walk's thread, so it is read under the same lock.
    std::lock_guard<std::mutex> guard(lock);
    return waiting_at == name;
  }
  void let_go() {
    std::lock_guard<std::mutex> guard(lock);
    // go is set even if nothing is waiting yet, so a let_go that comes early lets the next held
    // entry through without blocking.
    go = true;
    changed.notify_all();
  }

 private:
  std::mutex lock;
  std::condition_variable changed;
  // Empty whenever the walk is not held.
  std::string waiting_at;
  bool go = false;
};

// Creates or truncates the file and writes all the bytes in one call. The ASSERTs return only from
// this helper, not from the test that calls it.
void write_file(const std::string& path, const std::string& bytes) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0) << path;
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(fd);
}

class CreateTree : public MainWindowFixture {
 protected:
  // Each test gets a fresh temporary folder. It holds a subfolder with one 5-byte file, an empty
  // subfolder, and a 2-byte file whose name contains byte 0xFF, which is never valid UTF-8. Setup
  // then waits for the main window and puts a small old catalogue on screen.
  void SetUp() override {
    MainWindowFixture::SetUp();
    // When the base fixture skipped the test, nothing else is set up.
    if (IsSkipped()) return;
    char pattern[] = "/tmp/vantis-create-XXXXXX";
    // mkdtemp fills in the X characters of pattern in place, so pattern then holds the created
    // path.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    folder = dir + "/Nuotraukos";
    mkdir(folder.c_str(), 0755);
    mkdir((folder + "/2011").c_str(), 0755);
    mkdir((folder + "/tuščias").c_str(), 0755);
    write_file(folder + "/2011/a.jpg", "12345");
    write_file(folder + "/bad\xff.jpg", "xy");
    pump_until([this] { return window->shown(); });
    // The abandon test later expects disk to still read "DVD", while a finished scan must leave it
    // empty.
    set_current_branding(BrandingTexts{"Ona", "DVD", "", "", "", "", "", {}});
    // Cleared after the setup's own changes, so each test sees only what its command does.
    dirty = false;
    // Something on screen that a scan replaces, or must leave alone.
    old_top = add_dir(*tree, nullptr, "senas", 7);
    add_file(*tree, old_top, "byla", 7);
  }
  void TearDown() override {
    set_current_branding(BrandingTexts{});
    // scan_fs may point at a file system that lives on the test's stack; clearing it keeps the
    // window from holding a dangling pointer.
    if (window) window->scan_fs = nullptr;
    if (!dir.empty()) std::system(("rm -rf '" + dir + "'").c_str());
    MainWindowFixture::TearDown();
  }

  // Runs the new-catalogue command with steps answering its dialogs.
  void run_new(Steps& steps) {
    // The timer starts first because the command enters a modal loop and does not return until its
    // dialogs close; the steps run from inside that loop. Cancelling afterwards stops a timer
    // whose steps never finished from running after Steps is gone.
    TimerHandle t = steps.start();
    window->handle(window, FXSEL(SEL_COMMAND, MainWindow::ID_MENU_NEW), nullptr);
    cancel(t);
  }

  // A step that starts a scan of path in the open dialog.
  static std::function<bool()> start_scan(const std::string& path, bool empty_dirs = true) {
    // path is captured by value because the step runs later, after start_scan has returned. While
    // the dialog is not open yet, the step returns false and is retried.
    return [path, empty_dirs] {
      CreateTreeWindow* d = create_dialog();
      if (!d) return false;
      d->folder_field->setText(path.c_str());
      d->empty_dirs_check->setCheck(empty_dirs);
      press(d, CreateTreeWindow::ID_START);
      return true;
    };
  }

  std::string dir;
  std::string folder;
  CustomFXTreeItem* old_top = nullptr;
};

std::vector<std::string> child_labels(CustomFXTreeItem* item) {
  std::vector<std::string> out;
  // Collects the labels of the item's direct children in their order on screen.
  for (CustomFXTreeItem* c = item->getFirst(); c; c = c->getNext()) out.push_back(c->getText().text());
  return out;
}

}  // namespace

TEST_F(CreateTree, AFinishedScanReplacesTheCatalogueAsALoadDoes) {
  // Both passes share one fixture, so the second scan replaces the catalogue the first one made;
  // dirty is cleared before each pass.
  for (bool empty_dirs : {true, false}) {
    SCOPED_TRACE(empty_dirs ? "with empty directories" : "without empty directories");
    dirty = false;
    Steps steps;
    steps.then(start_scan(folder, empty_dirs));
    run_new(steps);
    EXPECT_TRUE(steps.done());
    // A finished scan closes the dialog by itself, so no modal window is left.
    EXPECT_EQ(modal_window(), nullptr);

    CustomFXTreeItem* top = tree->getFirstItem();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->getNext(), nullptr);
    EXPECT_STREQ(top->getText().text(), "Nuotraukos");
    // 7 is the 5 bytes of 2011/a.jpg plus the 2 bytes of the top-level bad file; the empty folder
    // adds nothing.
    EXPECT_EQ(as_dir(top->getData())->size, 7u);
    // Folders are listed before files, since byte order alone would put "bad" before "tuščias".
    // The invalid byte appears as display_mark() in the label, while the record keeps the raw
    // name, as the next check shows.
    std::vector<std::string> expected = {"2011", "tuščias", std::string("bad") + display_mark() + ".jpg"};
    // Index 1 is the empty folder, which the scan skips when empty directories are turned off.
    if (!empty_dirs) expected.erase(expected.begin() + 1);
    EXPECT_EQ(child_labels(top), expected);
    EXPECT_STREQ(as_file(top->getLast()->getData())->name.text(), "bad\xff.jpg");
    EXPECT_TRUE(dirty) << "a new catalogue has not been saved";
    // A new catalogue carries no user or disk text.
    EXPECT_TRUE(user.empty());
    EXPECT_TRUE(disk.empty());
    EXPECT_EQ(window->get_listed_item(), top);
    // The file list shows the new top's children, one row per expected label.
    EXPECT_EQ(window->file_list->getNumItems(), static_cast<FXint>(expected.size()));
  }
}

TEST_F(CreateTree, CountsMovePauseStopsTheWalkAndAbandonLeavesTheCatalogue) {
  // 400 files keep the walk in the top folder long enough for a pause to land in the middle of it.
  for (int i = 0; i < 400; ++i) write_file(folder + "/f" + std::to_string(i), "x");
  // The top folder's entries in byte order: 2011, bad\xff.jpg, f0, f1, f10,
  // ... f99, tuščias; then 2011's a.jpg.
  SlowFileSystem slow;
  // In byte order "f99" is the last f name, since "f99" sorts after "f9" and "f399". Before f1 the
  // walk has passed the bad file and f0, which is 2 files. Before f99 it has passed the bad file
  // and 399 f files, which is 400. Taking f99 makes 401.
  slow.holds = {"f1", "f99", "a.jpg"};
  window->scan_fs = &slow;
  CreateTreeWindow* d = nullptr;
  // The dialog shows this count of files.
  auto shows = [&](FXulong files) {
    FXString text;
    return d->files_value->getText() == CustomFXTreeItem::getSizeString(files, text);
  };
  FXulong paused_files = 0;
  Steps steps;
  steps.then(start_scan(folder))
      .then([&] {
        d = create_dialog();
        // d is cached for the later steps; this step waits until the scan reports that it is
        // running.
        return d && d->scanning();
      })
      // The counts follow the walk: two files before f1, all but f99 before f99.
      .then([&] { return slow.waiting("f1") && shows(2); })
      .then([&] {
        // Releases f1. go is reset after the wake, so the walk blocks again at f99.
        slow.let_go();
        return true;
      })
      .then([&] { return slow.waiting("f99") && shows(400); })
      // Paused, the walk takes the entry it was held at and stops before the
      // next; the dialog then stays as it is.
      .then([&] {
        press(d, CreateTreeWindow::ID_PAUSE);
        // The pause button's text switches to string 71 while paused and back to string 70 on
        // resume.
        EXPECT_STREQ(d->pause_button->getText().text(), getstring(71));
        // f99 is released only after the pause, so the walk finishes f99 and then stops before the
        // next entry.
        slow.let_go();
        return true;
      })
      .then([&] { return d->running_counts().files == 401 && shows(401); })
      .then([&] {
        paused_files = d->running_counts().files;
        return true;
      })
      .wait(600)
      .then([&] {
        // After 600 ms the count is unchanged and the walk has not reached a.jpg in 2011, so it
        // has not gone on past f99.
        EXPECT_TRUE(shows(paused_files));
        EXPECT_EQ(d->running_counts().files, paused_files);
        EXPECT_FALSE(slow.waiting("a.jpg"));
        press(d, CreateTreeWindow::ID_PAUSE);
        EXPECT_STREQ(d->pause_button->getText().text(), getstring(70));
        return true;
      })
      // Resumed, the walk goes on into 2011; abandoned there, it leaves the
      // catalogue on screen as it was.
      .then([&] { return slow.waiting("a.jpg"); })
      .then([&] {
        // a.jpg is released before abandoning, so the worker is not left blocked inside
        // stat_entry.
        slow.let_go();
        press(d, CreateTreeWindow::ID_ABANDON);
        EXPECT_FALSE(d->scanning());
        EXPECT_EQ(create_dialog(), d) << "the dialog stays open";
        // After an abandon, a new scan can be started but there is nothing to pause.
        EXPECT_TRUE(d->start_button->isEnabled());
        EXPECT_FALSE(d->pause_button->isEnabled());
        press(d, CreateTreeWindow::ID_CLOSE_DIALOG);
        return true;
      });
  run_new(steps);
  ASSERT_TRUE(steps.done());
  EXPECT_EQ(tree->getFirstItem(), old_top);
  EXPECT_EQ(old_top->getNext(), nullptr);
  // The abandoned scan changes neither the catalogue, dirty, nor the disk text.
  EXPECT_FALSE(dirty);
  EXPECT_STREQ(disk.text(), "DVD");
}

TEST_F(CreateTree, ClosingTheDialogWhileScanningAbandonsTheScan) {
  // The loop closes the dialog both by a window close and by the dialog's cancel command.
  for (FXSelector how : {FXSelector(FXSEL(SEL_CLOSE, 0)), FXSelector(FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL))}) {
    // Held at the top folder's first entry, the scan is still running when
    // the dialog closes.
    SlowFileSystem slow;
    // "2011" is the top folder's first entry in byte order, so the scan is held right at its
    // start.
    slow.holds = {"2011"};
    window->scan_fs = &slow;
    Steps steps;
    steps.then(start_scan(folder)).then([&] { return slow.waiting("2011"); }).then([&] {
      CreateTreeWindow* d = create_dialog();
      EXPECT_TRUE(d->scanning());
      // Released before closing so the worker is not blocked when the scan is abandoned.
      slow.let_go();
      d->handle(d, how, nullptr);
      return true;
    });
    run_new(steps);
    // Cleared before slow goes out of scope at the end of this iteration.
    window->scan_fs = nullptr;
    EXPECT_TRUE(steps.done());
    EXPECT_EQ(tree->getFirstItem(), old_top);
    EXPECT_FALSE(dirty);
  }
}

TEST_F(CreateTree, UnreadableEntriesAreListedInOneBoxAfterTheScan) {
  SlowFileSystem faulty;
  // Seven failures, two more than the five paths the box lists.
  for (int i = 0; i < 7; ++i) {
    write_file(folder + "/locked" + std::to_string(i), "1");
    faulty.unreadable.insert("locked" + std::to_string(i));
  }
  window->scan_fs = &faulty;
  std::vector<std::string> boxes;
  Steps steps;
  steps.then(start_scan(folder)).then([&] {
    FXWindow* w = modal_window();
    if (!w || !w->isMemberOf(FXMETACLASS(FXMessageBox))) return false;
    EXPECT_STREQ(static_cast<FXTopWindow*>(w)->getTitle().text(), getstring(1));
    boxes.push_back(message_box_text(w).text());
    // Answering closes the box. No close step follows, because a finished scan closes its dialog
    // by itself.
    answer_modal(FXMessageBox::ID_CLICKED_OK);
    return true;
  });
  run_new(steps);
  ASSERT_EQ(boxes.size(), 1u);
  // The expected text is the heading with the count in parentheses, a blank line, the first five
  // paths, then the final mark standing for the two that are not listed.
  std::string expected = std::string(getstring(76)) + " (7)\n";
  for (int i = 0; i < 5; ++i) expected += "\n" + folder + "/locked" + std::to_string(i);
  expected += "\n\xE2\x80\xA6";
  EXPECT_EQ(boxes[0], expected);
  // Unreadable entries do not stop the scan: the catalogue is still replaced and marked unsaved.
  ASSERT_NE(tree->getFirstItem(), old_top);
  EXPECT_STREQ(tree->getFirstItem()->getText().text(), "Nuotraukos");
  EXPECT_TRUE(dirty);
}

TEST_F(CreateTree, AFolderThatCannotBeOpenedIsReportedAndNothingChanges) {
  std::vector<std::string> boxes;
  // This folder is never created, so opening it fails with ENOENT.
  const std::string missing = dir + "/nėra";
  Steps steps;
  steps.then(start_scan(missing))
      .then([&] {
        FXWindow* w = modal_window();
        if (!w || !w->isMemberOf(FXMETACLASS(FXMessageBox))) return false;
        boxes.push_back(message_box_text(w).text());
        answer_modal(FXMessageBox::ID_CLICKED_OK);
        return true;
      })
      .then([] {
        CreateTreeWindow* d = create_dialog();
        if (!d) return false;
        EXPECT_FALSE(d->scanning());
        press(d, CreateTreeWindow::ID_CLOSE_DIALOG);
        return true;
      });
  run_new(steps);
  ASSERT_EQ(boxes.size(), 1u);
  // Unlike the list of unreadable entries, the text for a folder that cannot be opened has no
  // count; it gives the path, a colon and the system's error text.
  EXPECT_EQ(boxes[0], std::string(getstring(76)) + "\n\n" + missing + ": " + std::strerror(ENOENT));
  EXPECT_EQ(tree->getFirstItem(), old_top);
  EXPECT_FALSE(dirty);
}

TEST_F(CreateTree, ReplacingUnsavedChangesAsksFirst) {
  const struct {
    FXSelector command;
    bool dirty;
    FXSelector answer;  // to the question, when it comes
    bool asked;
    bool goes_on;  // the next dialog (create-tree or file) opens
  } cases[] = {
      {MainWindow::ID_MENU_NEW, false, 0, false, true},
      {MainWindow::ID_MENU_NEW, true, FXMessageBox::ID_CLICKED_CANCEL, true, false},
      {MainWindow::ID_MENU_NEW, true, FXMessageBox::ID_CLICKED_NO, true, true},  // don't save
      {MainWindow::ID_MENU_LOAD_REPORT, false, 0, false, true},
      {MainWindow::ID_MENU_LOAD_REPORT, true, FXMessageBox::ID_CLICKED_CANCEL, true, false},
      {MainWindow::ID_MENU_LOAD_REPORT, true, FXMessageBox::ID_CLICKED_NO, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command == MainWindow::ID_MENU_NEW ? "new" : "load") + (c.dirty ? ", dirty" : "") +
                 (c.answer == FXMessageBox::ID_CLICKED_NO ? ", don't save" : ""));
    dirty = c.dirty;
    std::vector<std::string> questions;
    bool went_on = false;
    // One timer answers every modal window. A message box gets the case's answer and its text is
    // recorded. Any other dialog is noted and cancelled. The step returns false so the timer keeps
    // watching until it is cancelled after the command.
    TimerHandle t = when(
        [&] {
          FXWindow* w = modal_window();
          if (!w) return false;
          if (w->isMemberOf(FXMETACLASS(FXMessageBox))) {
            EXPECT_STREQ(static_cast<FXTopWindow*>(w)->getTitle().text(), getstring(11));
            questions.push_back(message_box_text(w).text());
            // Cases that are not asked carry answer 0, which is never sent because no question
            // comes.
            answer_modal(c.answer);
          } else {
            // The next dialog is the create-tree dialog for a new catalogue and a file dialog for
            // loading.
            went_on = w->isMemberOf(FXMETACLASS(CreateTreeWindow)) || w->isMemberOf(FXMETACLASS(FXFileDialog));
            answer_modal(FXDialogBox::ID_CANCEL);
          }
          return false;
        },
        20, 10000);
    window->handle(window, FXSEL(SEL_COMMAND, c.command), nullptr);
    cancel(t);
    EXPECT_EQ(questions.size(), c.asked ? 1u : 0u);
    if (!questions.empty()) {
      EXPECT_EQ(questions[0], getstring(389));
    }
    EXPECT_EQ(went_on, c.goes_on);
    // The next dialog is always cancelled, so the tree and dirty stay as they were in every case,
    // even after "don't save".
    EXPECT_EQ(tree->getFirstItem(), old_top);
    EXPECT_EQ(dirty, c.dirty);
  }
}

TEST(CreateTreeText, TheErrorBoxNamesTheFirstFewPathsAndTheCount) {
  ScanResult r;
  auto add = [&r](const std::string& path) {
    ScanProblem p;
    p.path = path;
    p.error = EACCES;
    r.problems.push_back(p);
  };
  add("/d/one");
  // With one problem the text is the heading, the count in parentheses, a blank line and the path,
  // with no final mark.
  EXPECT_EQ(std::string(CatalogueScan::problems_text(r).text()), std::string(getstring(76)) + " (1)\n\n/d/one");
  add("/d/bad\xff");
  add("/d/three");
  // With a limit of 2 out of 3 problems, two paths are listed and a final mark stands for the
  // third. The invalid byte is shown as display_mark(), as in tree labels.
  EXPECT_EQ(std::string(CatalogueScan::problems_text(r, 2).text()),
            std::string(getstring(76)) + " (3)\n\n/d/one\n/d/bad" + display_mark() + "\n\xE2\x80\xA6");
}
