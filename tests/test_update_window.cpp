// Updating and comparing in the viewer: "Atnaujinti iš disko..." in a real
// main window on the test display, the create-tree dialog starting at the
// recorded folder, the question before another file system is scanned, the
// changes window with its counts, filter and rows, Reject leaving everything
// as it was and Accept putting the updated catalogue in place; the changes
// window of a comparison.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CatalogueView.h"
#include "ChangesWindow.h"
#include "CreateTreeWindow.h"
#include "branding.h"
#include "cat/cat_jobs.h"
#include "cat/cat_scan.h"
#include "catalogue/CatalogueDiff.h"
#include "catalogue/tree_table.h"
#include "gui_harness.h"
#include "i18n/i18n.h"
#include "main.h"
#include "test_support.h"
#include "vantis.h"
#include "widgets/CustomFXTreeList.h"
#include "widgets/FileList.h"

namespace {

// Steps run one after another from inside whatever modal loop is running;
// each is retried every 20 ms until it returns true.
class Steps {
 public:
  // Appends a step and returns the same object so calls chain; steps are tried strictly in the
  // order they were added.
  Steps& then(std::function<bool()> step) {
    steps.push_back(std::move(step));
    return *this;
  }
  // On each tick the timer runs every remaining step from `next` on, stopping at the first that
  // returns false. Several steps can succeed in one tick, and a later step is never tried before
  // the earlier ones have succeeded. The lambda captures `this`, so the Steps must outlive the
  // timer, which is why run_update cancels it.
  TimerHandle start() {
    return when(
        [this] {
          while (next < steps.size() && steps[next]()) ++next;
          return next == steps.size();
        },
        20, 60000);
  }
  // Checked after the modal loops return, to tell whether every step was reached rather than the
  // sequence stalling on a dialog that never appeared.
  bool done() const { return next == steps.size(); }

 private:
  std::vector<std::function<bool()>> steps;
  // Index of the first step that has not yet returned true; it only ever grows.
  size_t next = 0;
};

// Gives the running modal window only when it is a W or derives from one, and nullptr otherwise,
// so a step can return false until that particular dialog is up.
template <class W>
W* modal_of() {
  FXWindow* w = modal_window();
  return w && w->isMemberOf(FXMETACLASS(W)) ? static_cast<W*>(w) : nullptr;
}

// Sends SEL_COMMAND with the given id straight to the window's handler, as a button carrying that
// id would, without any click.
void press(FXWindow* w, FXSelector id) { w->handle(w, FXSEL(SEL_COMMAND, id), nullptr); }

// Creates or truncates the file with mode 0644. The ASSERTs in this void helper only return from
// the helper on failure, not from the test.
void write_file(const std::string& path, const std::string& bytes) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0) << path;
  // The whole buffer must go out in one write call; a short write fails the assertion.
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(fd);
}

// Searches only the direct children of dir, not deeper levels, and returns the first whose record
// name equals name. A null dir gives nullptr, and children whose record_texts fails are skipped.
CustomFXTreeItem* child_named(CustomFXTreeItem* dir, const char* name) {
  for (CustomFXTreeItem* c = dir ? dir->getFirst() : nullptr; c; c = c->getNext()) {
    vn_text* n;
    vn_text* comment;
    if (record_texts(c->getData(), n, comment) && *n == name) return c;
  }
  return nullptr;
}

class UpdateWindow : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    // When the base fixture skipped, nothing is built and dir stays empty, so TearDown removes
    // nothing.
    if (IsSkipped()) return;
    // mkdtemp fills in the XXXXXX in place, so afterwards pattern holds the created directory's
    // path.
    char pattern[] = "/tmp/vantis-update-window-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    folder = dir + "/Diskas";
    mkdir(folder.c_str(), 0755);
    mkdir((folder + "/a").c_str(), 0755);
    mkdir((folder + "/b").c_str(), 0755);
    write_file(folder + "/a/lieka.txt", "lieka");
    write_file(folder + "/a/keliauja.bin", "keliaujantis failas, savo dydžio");
    write_file(folder + "/dings.txt", "dings");
    // Waits for the main window to be shown before any test drives its menu.
    pump_until([this] { return window->shown(); });
  }
  void TearDown() override {
    // Resets the current branding to a default-constructed BrandingTexts so the next test starts
    // from it.
    set_current_branding(BrandingTexts{});
    // The empty check keeps a skipped SetUp from running rm, and the single quotes keep the path
    // one shell word.
    if (!dir.empty()) std::system(("rm -rf '" + dir + "'").c_str());
    MainWindowFixture::TearDown();
  }

  // The folder catalogued, a comment and a mark put in, the catalogue
  // opened in the window; texts.source.fs_uuid, when given, as recorded.
  void open_catalogue(const char* uuid = nullptr) {
    const std::string path = dir + "/diskas.vantis";
    CatScanRequest r;
    r.dir = folder;
    r.out = path.c_str();
    r.texts.user = "Ona";
    r.places.read_devices = false;
    // The scan must report the catalogue file as written; the two callbacks are left null.
    ASSERT_TRUE(cat_scan(app(), r, nullptr, nullptr).written);
    // The scratch tree list is a child of holder, which is deleted when this helper returns; it is
    // used only to edit and re-save the file.
    std::unique_ptr<FXMainWindow> holder(new FXMainWindow(app(), "edit"));
    CustomFXTreeList* edit = new CustomFXTreeList(holder.get());
    BrandingTexts texts;
    FXString error;
    ASSERT_TRUE(cat_load(app(), path.c_str(), *edit, texts, error));
    // The first item is the scanned folder's top directory, so "a" and "dings.txt" are looked up
    // directly under it.
    CustomFXTreeItem* a = child_named(edit->getFirstItem(), "a");
    as_file(child_named(a, "keliauja.bin")->getData())->comment = edit->get_store().text("kelionėje");
    as_file(child_named(a, "keliauja.bin")->getData())->checked = true;
    as_file(child_named(edit->getFirstItem(), "dings.txt")->getData())->comment = edit->get_store().text("dingo");
    // Only when uuid is given does it replace whatever the scan recorded as the source file
    // system.
    if (uuid) texts.source.fs_uuid = uuid;
    ASSERT_TRUE(cat_save(path.c_str(), *edit, texts, error));
    ASSERT_TRUE(window->load_catalogue(path.c_str()));
    // Clearing dirty and copying catalogue_source after the load give the reference that the
    // Reject run compares against.
    dirty = false;
    recorded = catalogue_source;
  }

  // The folder changes: a file moves, one goes, one comes.
  void change_folder() {
    // The renamed file keeps its bytes, and the accepted run expects its comment and mark to
    // follow it to b/atkeliavo.bin.
    ASSERT_EQ(rename((folder + "/a/keliauja.bin").c_str(), (folder + "/b/atkeliavo.bin").c_str()), 0);
    ASSERT_EQ(unlink((folder + "/dings.txt").c_str()), 0);
    write_file(folder + "/naujas.txt", "naujas");
  }

  // The timer is started before the menu command, because the command runs modal dialogs and
  // returns only once they close, so the steps run from inside those loops. Cancelling afterwards
  // keeps the timer from touching a Steps that is going out of scope.
  void run_update(Steps& steps) {
    TimerHandle t = steps.start();
    window->handle(window, FXSEL(SEL_COMMAND, MainWindow::ID_MENU_UPDATE), nullptr);
    cancel(t);
  }

  std::string dir;
  std::string folder;
  CatalogueSource recorded;
};

// The main window's part as the changes window sees it: what it was asked
// to show.
class Recorded : public CatalogueView {
 public:
  CustomFXTreeItem* first = nullptr;
  std::vector<CustomFXTreeItem*> shown;
  CustomFXTreeItem* first_entry() const override { return first; }
  void show_entry(CustomFXTreeItem* item) override { shown.push_back(item); }
  void mark_entries(const std::vector<CustomFXTreeItem*>&, bool) override {}
};

}  // namespace

// Reject runs first and Accept second on the same changed folder, so the Accept run starts from
// the catalogue that Reject must have left untouched.
TEST_F(UpdateWindow, RejectedChangesLeaveTheCatalogueAndAcceptedOnesReplaceIt) {
  open_catalogue();
  change_folder();
  CustomFXTreeItem* old_top = tree->getFirstItem();
  for (bool accept : {false, true}) {
    SCOPED_TRACE(accept ? "accepted" : "rejected");
    std::string folder_shown;
    std::string counts;
    std::string vanished;
    Steps steps;
    steps
        .then([&] {
          CreateTreeWindow* d = modal_of<CreateTreeWindow>();
          if (!d) return false;
          folder_shown = d->folder_field->getText().text();
          EXPECT_STREQ(d->getTitle().text(), getstring(315));
          press(d, CreateTreeWindow::ID_START);
          return true;
        })
        .then([&] {
          ChangesWindow* c = modal_of<ChangesWindow>();
          if (!c) return false;
          counts = c->lab_counts->getText().text();
          vanished = c->lab_vanished->shown() ? c->lab_vanished->getText().text() : "";
          // Three rows are expected for the three changes made to the folder.
          EXPECT_EQ(c->rows->getNumItems(), 3);
          // The casts are needed because the two ids are enumerators of different enums, and the
          // conditional operator needs one common type.
          press(c, accept ? static_cast<FXSelector>(ChangesWindow::ID_ACCEPT)
                          : static_cast<FXSelector>(FXDialogBox::ID_CANCEL));
          return true;
        });
    // After Accept the changes window stays open with only its close button, so a third step is
    // needed to dismiss it.
    if (accept) {
      steps.then([&] {
        ChangesWindow* c = modal_of<ChangesWindow>();
        if (!c) return false;
        EXPECT_TRUE(c->was_accepted());
        EXPECT_FALSE(c->btn_accept->shown());
        EXPECT_TRUE(c->btn_close->shown());
        press(c, FXDialogBox::ID_ACCEPT);
        return true;
      });
    }
    run_update(steps);
    EXPECT_TRUE(steps.done());
    EXPECT_EQ(folder_shown, folder);
    FXString expected_counts;
    // The counts line must equal format string 329 filled with these four values, given as
    // strings.
    expected_counts.format(getstring(329), "1", "1", "0", "1");
    EXPECT_EQ(counts, expected_counts.text());
    // Only checks that a '1' appears in the label; a hidden label leaves the text empty and fails
    // the check.
    EXPECT_NE(vanished.find('1'), std::string::npos) << vanished;
    if (!accept) {
      // The same top item pointer shows that the tree was not rebuilt.
      EXPECT_EQ(tree->getFirstItem(), old_top);
      EXPECT_FALSE(dirty);
      EXPECT_EQ(catalogue_source, recorded);
      continue;
    }
    CustomFXTreeItem* top = tree->getFirstItem();
    ASSERT_NE(top, old_top);
    vn_file* moved = as_file(child_named(child_named(top, "b"), "atkeliavo.bin")->getData());
    EXPECT_TRUE(moved->comment == "kelionėje");
    EXPECT_TRUE(moved->checked);
    EXPECT_EQ(child_named(top, "dings.txt"), nullptr);
    EXPECT_NE(child_named(top, "naujas.txt"), nullptr);
    EXPECT_TRUE(dirty) << "the updated catalogue is not saved yet";
    EXPECT_STREQ(user.text(), "Ona");
    // The removed file's comment must survive in the comments text, prefixed with its path from
    // the catalogued folder.
    EXPECT_NE(std::string(comments.text()).find("Diskas/dings.txt: dingo"), std::string::npos) << comments.text();
    // GE rather than GT, because both scans can fall on the same clock value.
    EXPECT_GE(catalogue_source.scan_time, recorded.scan_time);
    EXPECT_EQ(window->get_catalogue_file(), FXPath::absolute((dir + "/diskas.vantis").c_str()));
  }
}

TEST_F(UpdateWindow, AnotherFileSystemIsScannedOnlyWhenTheUserSaysSo) {
  // No file system of this machine has this UUID (or it has none at all).
  open_catalogue("00000000-NOT-THIS-ONE");
  change_folder();
  CustomFXTreeItem* old_top = tree->getFirstItem();
  std::string question;
  bool scanned = false;
  Steps steps;
  steps
      .then([&] {
        CreateTreeWindow* d = modal_of<CreateTreeWindow>();
        if (!d) return false;
        // The press is deferred with after(0) so that this step can return true first. Pressing
        // here would run the question's modal loop inside this timer callback, before `next` has
        // moved on, and the next step could not be reached.
        after(0, [d] { press(d, CreateTreeWindow::ID_START); });
        return true;
      })
      .then([&] {
        FXWindow* box = modal_window();
        // Waits for a modal window other than the create-tree dialog, which is the question box.
        if (!box || box->isMemberOf(FXMETACLASS(CreateTreeWindow))) return false;
        question = message_box_text(box).text();
        // The step succeeds only once answer_modal reports that it answered.
        return answer_modal(FXMessageBox::ID_CLICKED_NO);
      })
      .then([&] {
        CreateTreeWindow* d = modal_of<CreateTreeWindow>();
        if (!d) return false;
        scanned = d->scanning() || d->scan();
        press(d, FXDialogBox::ID_CANCEL);
        return true;
      });
  run_update(steps);
  EXPECT_TRUE(steps.done());
  EXPECT_NE(question.find("00000000-NOT-THIS-ONE"), std::string::npos) << question;
  EXPECT_FALSE(scanned);
  // The same top item shows that the catalogue was left as it was after answering No.
  EXPECT_EQ(tree->getFirstItem(), old_top);
}

TEST_F(UpdateWindow, TheChangesWindowFiltersAndLeadsToTheEntries) {
  // The old catalogue is a tree; the new one only a table, as in a comparison.
  CustomFXTreeItem* top = add_dir(*tree, nullptr, "t");
  CustomFXTreeItem* docs = add_dir(*tree, top, "docs");
  CustomFXTreeItem* gone = add_file(*tree, docs, "gone.txt", 5);
  add_file(*tree, docs, "same.txt", 6, false, "old note");
  EntryTable shown;
  fill_table_from_tree(*tree, shown);
  std::unique_ptr<FXMainWindow> holder(new FXMainWindow(app(), "other"));
  CustomFXTreeList* other_tree = new CustomFXTreeList(holder.get());
  CustomFXTreeItem* t2 = add_dir(*other_tree, nullptr, "t");
  CustomFXTreeItem* d2 = add_dir(*other_tree, t2, "docs");
  add_file(*other_tree, d2, "same.txt", 6, true, "new note");
  CustomFXTreeItem* n2 = add_dir(*other_tree, d2, "new");
  add_file(*other_tree, n2, "fresh.txt", 7);
  EntryTable other;
  fill_table_from_tree(*other_tree, other);
  // The diff is built directly from two tables, without any update from disk.
  const CatalogueDiff diff(shown, other, true);

  Recorded view;
  // Built from a diff alone, the window offers only Close, as the next two checks expect.
  ChangesWindow changes(window, &view, diff, "header");
  changes.create();
  EXPECT_FALSE(changes.btn_accept->shown());
  EXPECT_TRUE(changes.btn_close->shown());
  // added d t/docs/new, added f t/docs/new/fresh.txt, removed t/docs/gone.txt,
  // comment and mark of t/docs/same.txt: in path order.
  ASSERT_EQ(changes.rows->getNumItems(), 4);
  // Rows are sorted by path: "gone" < "new" < "same", so gone.txt is row 0, t/docs/new and its
  // file are rows 1 and 2, and same.txt is row 3. Columns are split by tabs: kind, path, old
  // value, new value.
  EXPECT_STREQ(changes.rows->getItemText(0).before('\t').text(), getstring(325));
  EXPECT_EQ(changes.rows->getItemText(0).section('\t', 1), "t/docs/gone.txt");
  EXPECT_EQ(changes.rows->getItemText(3).section('\t', 2), FXString("old note; ") + getstring(346));
  EXPECT_EQ(changes.rows->getItemText(3).section('\t', 3), FXString("new note; ") + getstring(345));

  // The filter through the option menu, as a choice there sends it.
  changes.handle(changes.optm_filter, FXSEL(SEL_COMMAND, ChangesWindow::ID_FILTER),
                 reinterpret_cast<void*>(static_cast<FXival>(ChangeFilter::added)));
  // The added filter leaves the new directory and fresh.txt, in that order.
  ASSERT_EQ(changes.rows->getNumItems(), 2);
  EXPECT_EQ(changes.rows->getItemText(1).section('\t', 1), "t/docs/new/fresh.txt");
  // An added entry the catalogue on screen lacks leads to the nearest
  // directory it has.
  changes.handle(changes.rows, FXSEL(SEL_DOUBLECLICKED, ChangesWindow::ID_ROWS), reinterpret_cast<void*>(1));
  changes.show_kind(ChangeFilter::removed);
  changes.handle(changes.rows, FXSEL(SEL_DOUBLECLICKED, ChangesWindow::ID_ROWS), reinterpret_cast<void*>(0));
  EXPECT_EQ(view.shown, (std::vector<CustomFXTreeItem*>{docs, gone}));
  changes.show_kind(ChangeFilter::moved);
  // Nothing was moved, so the moved filter leaves no rows.
  EXPECT_EQ(changes.rows->getNumItems(), 0);
}
