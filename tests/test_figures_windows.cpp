// The statistics and duplicates windows in a real main window: opened from
// the Tree menu, the figures of the whole catalogue or of the selected
// directory, the extension table sorted by a caption's click, the largest
// files and the duplicates shown in the tree by a double-click, and both
// windows letting go of the catalogue when another is loaded.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DuplicatesWindow.h"
#include "StatsWindow.h"
#include "file_list_fixture.h"
#include "gui_harness.h"
#include "i18n/i18n.h"
#include "vantis.h"
#include "widgets/CustomFXTreeList.h"
#include "widgets/FileList.h"

namespace {

// Builds one small catalogue for the tests below: the two photo.jpg files have equal size in
// different directories, so they form the only pair of equal names, and c holds nothing.
class FiguresWindowTest : public FileListTest {
 protected:
  // Disk / a / photo.jpg 100, notes.txt 30
  //      / b / photo.jpg 100, song.mp3 500
  //      / c /
  void SetUp() override {
    FileListTest::SetUp();
    // If the base fixture skipped the test, no tree is built and no window is shown.
    if (IsSkipped()) return;
    // Directory sizes are passed in, not summed, so they are chosen to agree with the files: a is
    // 100 + 30 = 130, b is 100 + 500 = 600 and Disk is 130 + 600 = 730.
    disk = dir(nullptr, "Disk", 730);
    a = dir(disk, "a", 130);
    photo_a = file(a, "photo.jpg", 100);
    file(a, "notes.txt", 30);
    b = dir(disk, "b", 600);
    photo_b = file(b, "photo.jpg", 100);
    song = file(b, "song.mp3", 500);
    dir(disk, "c");
    window->show();
    pump();
  }

  // Sends the Tree menu command straight to the main window and runs pending events, then returns
  // the window the main window keeps. Called again while that window exists, it makes the window
  // count the figures again, as the later tests rely on.
  StatsWindow* open_stats() {
    window->handle(window, FXSEL(SEL_COMMAND, MainWindow::ID_MENU_STATS), nullptr);
    pump();
    return window->stats_window;
  }
  DuplicatesWindow* open_duplicates() {
    window->handle(window, FXSEL(SEL_COMMAND, MainWindow::ID_MENU_DUPLICATES), nullptr);
    pump();
    return window->duplicates_window;
  }
  // Each row's text as the icon list stores it, with the columns joined by tabs.
  static std::vector<std::string> rows(FXIconList* list) {
    std::vector<std::string> out;
    for (FXint i = 0; i < list->getNumItems(); ++i) out.push_back(list->getItemText(i).text());
    return out;
  }
  // Fills the same translated format the windows use, so the checks hold in any language. d
  // defaults to empty for formats that take three values.
  static std::string format(int text, const char* a, const char* b, const char* c, const char* d = "") {
    FXString s;
    s.format(getstring(text), a, b, c, d);
    return s.text();
  }
  // Loading the sample catalogue opens a modal message box. This timer waits until a message box
  // is the modal window, answers OK, and then stops polling. It is cancelled after the load
  // whether or not it fired.
  void load_demo() {
    TimerHandle welcome = when(
        [&] {
          FXWindow* w = modal_window();
          if (!w || !w->isMemberOf(FXMETACLASS(FXMessageBox))) return false;
          answer_modal(FXMessageBox::ID_CLICKED_OK);
          return true;
        },
        20, 60000);
    ASSERT_TRUE(window->load_catalogue(VANTIS_SOURCE_DIR "/samples/demo.vantis"));
    cancel(welcome);
  }

  // Tree items kept from SetUp, so tests can compare item identity with what the windows and the
  // tree report.
  CustomFXTreeItem *disk, *a, *photo_a, *b, *photo_b, *song;
};

}  // namespace

TEST_F(FiguresWindowTest, StatisticsOfTheCatalogueAndOfTheSelectedDirectory) {
  StatsWindow* s = open_stats();
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->shown());
  EXPECT_EQ(modal_window(), nullptr);
  EXPECT_FALSE(s->of_selection());
  // The byte total 730 equals both the sum of the four files, 100 + 30 + 100 + 500, and Disk's own
  // size.
  EXPECT_EQ(std::string(s->lab_counts->getText().text()), format(254, "4", "4", "1", "730 B"));
  // All four files sit three levels deep, and the one named is the first of them in tree order.
  EXPECT_EQ(std::string(s->lab_deepest->getText().text()), format(255, "3", "Disk/a/photo.jpg", ""));
  // By default the rows are ordered by bytes, largest first. Shares are of 730 bytes with a
  // decimal comma: 500/730 = 68.49… gives 68,5 %, 200/730 = 27.39… gives 27,4 %, and 30/730 =
  // 4.10… gives 4,1 %.
  EXPECT_EQ(rows(s->extensions), (std::vector<std::string>{".mp3\t1\t500\t68,5 %", ".jpg\t2\t200\t27,4 %",
                                                           ".txt\t1\t30\t4,1 %"}));
  ASSERT_EQ(s->largest->getNumItems(), 4);
  // The first row's data is the tree item of the 500-byte song, the largest file.
  EXPECT_EQ(s->largest->getItemData(0), song);
  // Both charts are drawn: a bar per extension and per year.
  ASSERT_NE(s->extension_chart->getImage(), nullptr);
  // The extension chart's image is 22 pixels high per extension, and there are three extensions.
  EXPECT_EQ(s->extension_chart->getImage()->getHeight(), 3 * 22);
  ASSERT_NE(s->year_chart->getImage(), nullptr);

  // The selected directory's figures, when chosen.
  select_in_tree(b);
  pump();
  // The menu command is sent again after b is selected, so the window counts with the new
  // selection before the scope is switched.
  window->handle(window, FXSEL(SEL_COMMAND, MainWindow::ID_MENU_STATS), nullptr);
  // Choosing option 1 alone does not recount. The ID_SCOPE command is sent as the option menu
  // would send it.
  s->optm_scope->setCurrentNo(1);
  s->handle(s->optm_scope, FXSEL(SEL_COMMAND, StatsWindow::ID_SCOPE), nullptr);
  EXPECT_TRUE(s->of_selection());
  EXPECT_EQ(std::string(s->lab_scope->getText().text()), "Disk/b");
  // Only b's files count here: 100 + 500 = 600 bytes.
  EXPECT_EQ(std::string(s->lab_counts->getText().text()), format(254, "0", "2", "0", "600 B"));
}

TEST_F(FiguresWindowTest, ExtensionTableSortsByTheClickedCaption) {
  StatsWindow* s = open_stats();
  // The clicked column index travels as the message's pointer-sized data, as the header sends it.
  auto click = [&](FXint column) {
    s->handle(s->extensions->getHeader(), FXSEL(SEL_COMMAND, StatsWindow::ID_EXTENSIONS_HEADER),
              reinterpret_cast<void*>(static_cast<FXival>(column)));
  };
  // The first click on column 0 sorts by extension ascending, and a second click on the same
  // column reverses it.
  click(0);
  EXPECT_EQ(rows(s->extensions)[0].substr(0, 4), ".jpg");
  click(0);
  EXPECT_EQ(rows(s->extensions)[0].substr(0, 4), ".txt");
  click(1);  // files, fewest first; equal counts fewest bytes first
  // .txt and .mp3 both have one file, so their bytes decide: 30 comes before 500.
  EXPECT_EQ(rows(s->extensions), (std::vector<std::string>{".txt\t1\t30\t4,1 %", ".mp3\t1\t500\t68,5 %",
                                                           ".jpg\t2\t200\t27,4 %"}));
  // Column 3 holds the share, and the smallest share, .txt at 4,1 %, comes first.
  click(3);
  EXPECT_EQ(rows(s->extensions)[0].substr(0, 4), ".txt");
  // The sort stays when the figures are counted again.
  open_stats();
  EXPECT_EQ(rows(s->extensions)[0].substr(0, 4), ".txt");
}

TEST_F(FiguresWindowTest, DoubleClickOnALargeFileShowsItInTheTree) {
  StatsWindow* s = open_stats();
  // The data is the row index, and row 0 is the largest file, song.
  s->handle(s->largest, FXSEL(SEL_DOUBLECLICKED, StatsWindow::ID_LARGEST), reinterpret_cast<void*>(FXival(0)));
  pump();
  // The double-click makes song the tree's current item, and the list then shows b, the directory
  // holding it.
  EXPECT_EQ(tree->getCurrentItem(), song);
  EXPECT_EQ(window->get_listed_item(), b);
}

TEST_F(FiguresWindowTest, DuplicatesAreGroupedByNameAndShownByDoubleClick) {
  DuplicatesWindow* d = open_duplicates();
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->shown());
  // The key label shows the translated text unchanged, with no values filled in.
  EXPECT_EQ(std::string(d->lab_key->getText().text()), getstring(267));
  EXPECT_EQ(std::string(d->lab_summary->getText().text()), format(268, "1", "2", "100 B"));
  FXFoldingItem* group = d->groups->getFirstItem();
  ASSERT_NE(group, nullptr);
  // No second group exists: photo.jpg is the only name that occurs twice.
  EXPECT_EQ(group->getNext(), nullptr);
  FXString label;
  label.format(getstring(270), "photo.jpg", "2");
  EXPECT_EQ(std::string(group->getText().text()), std::string(label.text()) + "\t100\t100");
  // A group's children follow tree order, so the first is Disk/a/photo.jpg and the next is b's
  // copy.
  FXFoldingItem* second = group->getFirst()->getNext();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(std::string(second->getText().text()), "Disk/b/photo.jpg\t100");
  // For this list the message data is the double-clicked item itself.
  d->handle(d->groups, FXSEL(SEL_DOUBLECLICKED, DuplicatesWindow::ID_GROUPS), second);
  pump();
  EXPECT_EQ(tree->getCurrentItem(), photo_b);
  // A group's own row shows nothing.
  d->handle(d->groups, FXSEL(SEL_DOUBLECLICKED, DuplicatesWindow::ID_GROUPS), group);
  // Nothing moved: the current item is still b's photo from the previous double-click.
  EXPECT_EQ(tree->getCurrentItem(), photo_b);
}

TEST_F(FiguresWindowTest, BothWindowsLetGoOfTheCatalogueWhenAnotherIsLoaded) {
  StatsWindow* s = open_stats();
  DuplicatesWindow* d = open_duplicates();
  // Rows of both windows hold items of the old tree, so loading another catalogue must leave both
  // windows empty.
  load_demo();
  EXPECT_EQ(s->largest->getNumItems(), 0);
  EXPECT_EQ(s->extensions->getNumItems(), 0);
  EXPECT_EQ(d->groups->getFirstItem(), nullptr);
  // Opened again, they count the new catalogue.
  open_stats();
  EXPECT_EQ(s->figures().files(), 240u);
  // Only 100 of the demo's 240 files are listed, so the largest-files table is capped below the
  // file count.
  EXPECT_EQ(s->largest->getNumItems(), 100);
}
