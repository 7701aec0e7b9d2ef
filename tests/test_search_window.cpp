// The search window in a real main window: opening it, searching a small
// catalogue, rejecting bad criteria, showing a result in the tree and the
// file list, marking results, the clipboard, sorting by a header click,
// stopping, and letting go of the results when the catalogue is replaced.

#include <fxkeys.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "SearchWindow.h"
#include "catalogue/marking.h"
#include "catalogue/search_results.h"
#include "file_list_fixture.h"
#include "gui_harness.h"
#include "vantis.h"
#include "widgets/CustomFXTreeItem.h"
#include "widgets/FileList.h"

namespace {

// Fixture with a small catalogue built through the base fixture's dir and file helpers. The test
// drives the search window by sending it messages directly, not by real input, and pumps the event
// loop so that queued work runs. The sizes add up: Disk 4167 = docs 160 + music 4000 + readme 7,
// and docs 160 = 100 + 50 + 10.
class SearchWindowTest : public FileListTest {
 protected:
  // Disk / docs / report.txt 100, notes.TXT 50, deep / plan.txt 10
  //      / music / song.mp3 4000
  //      / readme.txt 7
  void SetUp() override {
    FileListTest::SetUp();
    // When the base fixture skips the test, nothing is built, so the rest of SetUp must not touch
    // the window or the tree.
    if (IsSkipped()) return;
    disk = dir(nullptr, "Disk", 4167);
    docs = dir(disk, "docs", 160);
    report = file(docs, "report.txt", 100);
    notes = file(docs, "notes.TXT", 50);
    deep = dir(docs, "deep", 10);
    plan = file(deep, "plan.txt", 10);
    music = dir(disk, "music", 4000);
    song = file(music, "song.mp3", 4000);
    readme = file(disk, "readme.txt", 7);
    // Showing and pumping once gives the window its first layout, so later tests can rely on row
    // heights and on positions within the list.
    window->show();
    pump();
  }

  SearchWindow* open_search() {
    // Opens the window through the same menu command a user would pick. The pointer stays null if
    // nothing opened, and the tests assert on that.
    window->handle(window, FXSEL(SEL_COMMAND, MainWindow::ID_MENU_SEARCH), nullptr);
    pump();
    return window->search_window;
  }
  // Searches for pattern with the other criteria as they are set, to the end
  // (tens of thousands of rows take seconds under ThreadSanitizer on a busy
  // machine).
  void search_for(const char* pattern) {
    SearchWindow* s = window->search_window;
    s->txt_pattern->setText(pattern);
    // The search runs in slices between events, so the results keep growing after this call
    // returns. Pumping until searching() is false waits for the whole search, for at most 60000
    // ms.
    s->handle(s->btn_search, FXSEL(SEL_COMMAND, SearchWindow::ID_SEARCH), nullptr);
    ASSERT_TRUE(pump_until([&] { return !s->searching(); }, 60000));
  }
  std::vector<CustomFXTreeItem*> rows() const {
    std::vector<CustomFXTreeItem*> out;
    FileList* r = window->search_window->results;
    // Each result row stores its tree item as the row's data, so this maps rows back to the
    // fixture's pointers in display order.
    for (FXint i = 0; i < r->getNumItems(); ++i) out.push_back(static_cast<CustomFXTreeItem*>(r->getItemData(i)));
    return out;
  }
  FXint result_row(CustomFXTreeItem* item) const {
    std::vector<CustomFXTreeItem*> r = rows();
    for (size_t i = 0; i < r.size(); ++i)
      if (r[i] == item) return static_cast<FXint>(i);
    // Gives -1 when the item is not among the current results.
    return -1;
  }
  void select_results(std::initializer_list<CustomFXTreeItem*> items) {
    FileList* r = window->search_window->results;
    // The old selection is cleared first, so only the given items end up selected. The FALSE
    // arguments keep the list from sending notify messages while the test changes it.
    r->killSelection(FALSE);
    for (CustomFXTreeItem* item : items) r->selectItem(result_row(item), FALSE);
  }
  std::string summary() const { return window->search_window->lab_summary->getText().text(); }
  static std::string summary_of(const char* count, const char* size) {
    FXString text;
    // The expected summary comes from string resource 224, filled with the count and the size as
    // already formatted text. That is why tests pass "8,330" with its separator.
    text.format(getstring(224), count, size);
    return text.text();
  }
  // The message box the action opens, answered with OK; its text.
  std::string error_box_of(const std::function<void()>& action) {
    std::string text;
    // The box is modal, so action() does not return until someone answers it. This timer runs
    // inside that modal loop: it reads the box's text and clicks OK. If no box opens, the timer is
    // cancelled and the empty string is returned.
    TimerHandle reader = when([&] {
      FXWindow* w = modal_window();
      if (!w || !w->isMemberOf(FXMETACLASS(FXMessageBox))) return false;
      text = message_box_text(w).text();
      answer_modal(FXMessageBox::ID_CLICKED_OK);
      return true;
    });
    action();
    cancel(reader);
    return text;
  }

  CustomFXTreeItem *disk, *docs, *report, *notes, *deep, *plan, *music, *song, *readme;
};

}  // namespace

TEST_F(SearchWindowTest, CtrlFOpensOneWindowAndRaisesItAgain) {
  ASSERT_EQ(window->search_window, nullptr);

  // Ctrl+F pressed over the tree reaches the main window's accelerator.
  tree->setFocus();
  // A hand-built Ctrl+F press sent to the main window, where the accelerator table turns it into
  // the search command. The same event is sent again later to reopen the window.
  FXEvent ev{};
  ev.type = SEL_KEYPRESS;
  ev.code = KEY_f;
  ev.state = CONTROLMASK;
  ev.text = "f";
  window->handle(window, FXSEL(SEL_KEYPRESS, 0), &ev);
  pump();
  SearchWindow* first = window->search_window;
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->shown());
  // Non-modal: the main window goes on answering.
  EXPECT_EQ(modal_window(), nullptr);

  // Cancel only hides the dialog. The second Ctrl+F must then show that same object again, not
  // create a new one.
  first->handle(first, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
  EXPECT_FALSE(first->shown());
  window->handle(window, FXSEL(SEL_KEYPRESS, 0), &ev);
  pump();
  EXPECT_EQ(window->search_window, first);
  EXPECT_TRUE(first->shown());
}

TEST_F(SearchWindowTest, FindsMatchesInTreeOrderWithTheirCountAndTotal) {
  SearchWindow* s = open_search();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(summary(), summary_of("0", "0"));
  // Letter case is ignored unless asked for.
  search_for("*.txt");
  // Tree order puts plan (inside docs/deep) after notes and before readme. The total is 100 + 50 +
  // 10 + 7 = 167.
  EXPECT_EQ(rows(), (std::vector<CustomFXTreeItem*>{report, notes, plan, readme}));
  EXPECT_EQ(summary(), summary_of("4", "167"));
  EXPECT_EQ(std::string(s->results->getItemText(0).text()),
            "report.txt\tDisk/docs/report.txt\t100\t" + std::string(str_mtime(*rec(report)).text()));
  EXPECT_EQ(s->results->getItemMiniIcon(0), file_icon);

  // With case sensitivity on, "notes.TXT" no longer matches "*.txt".
  s->chk_case->setCheck(TRUE);
  search_for("*.txt");
  EXPECT_EQ(rows(), (std::vector<CustomFXTreeItem*>{report, plan, readme}));

  // Directories and files alike, with a size range.
  s->chk_case->setCheck(FALSE);
  // Kind 2 lets directories in as well. The bounds 10 to 4k (4096 bytes) leave out Disk (4167) and
  // readme (7). The total is 160 + 100 + 50 + 10 + 10 + 4000 + 4000 = 8330.
  s->optm_kind->setCurrentNo(2);
  s->txt_min_size->setText("10");
  s->txt_max_size->setText("4k");
  search_for("*");
  EXPECT_EQ(rows(), (std::vector<CustomFXTreeItem*>{docs, report, notes, deep, plan, music, song}));
  EXPECT_EQ(summary(), summary_of("7", "8,330"));

  // The criteria go back to kind 0 with no bounds, so only the pattern can rule rows out.
  s->optm_kind->setCurrentNo(0);
  s->txt_min_size->setText("");
  s->txt_max_size->setText("");
  search_for("nothing-like-this");
  EXPECT_TRUE(rows().empty());
  EXPECT_EQ(summary(), summary_of("0", "0"));
}

TEST_F(SearchWindowTest, BadCriteriaAreRejectedAndTheWindowStaysWithTheFieldSelected) {
  SearchWindow* s = open_search();
  search_for("*.txt");
  ASSERT_EQ(rows().size(), 4u);
  struct Case {
    FXTextField* field;
    const char* text;
    int message;
  } cases[] = {
      {s->txt_pattern, "[a", 101},
      {s->txt_min_size, "ten", 229},
      {s->txt_max_size, "5T", 229},
      {s->txt_newer, "2012-02-30", 229},
      {s->txt_older, "24.12.2012", 229},
  };
  // For every case except the pattern case, the pattern is set to the valid "txt", so only the
  // field under test can cause the rejection.
  s->optm_type->setCurrentNo(1);
  for (const Case& c : cases) {
    // The unbalanced "[a" should give message 101. A size with the unsupported T suffix, a date
    // that does not exist and a date in the wrong format should all give 229.
    s->txt_pattern->setText(c.field == s->txt_pattern ? c.text : "txt");
    if (c.field != s->txt_pattern) c.field->setText(c.text);
    const std::string box =
        error_box_of([&] { s->handle(s->btn_search, FXSEL(SEL_COMMAND, SearchWindow::ID_SEARCH), nullptr); });
    EXPECT_EQ(box, getstring(c.message)) << c.text;
    EXPECT_TRUE(s->shown()) << c.text;
    EXPECT_FALSE(s->searching()) << c.text;
    EXPECT_EQ(std::string(c.field->getText().text()), c.text);
    // The field is the window's focus (the X focus may be with another test's window).
    FXWindow* focus = s;
    while (focus->getFocus()) focus = focus->getFocus();
    EXPECT_EQ(focus, c.field) << c.text;
    // Anchor and cursor may lie either way round, so the test takes min and max before checking
    // that the whole text is selected.
    const FXint from = std::min(c.field->getAnchorPos(), c.field->getCursorPos());
    const FXint to = std::max(c.field->getAnchorPos(), c.field->getCursorPos());
    EXPECT_EQ(from, 0) << c.text;
    EXPECT_EQ(to, c.field->getText().length()) << c.text;
    // The results of the last good search stay.
    EXPECT_EQ(rows().size(), 4u) << c.text;
    // Clearing the bad value keeps it from failing the next case, which tests a different field.
    if (c.field != s->txt_pattern) c.field->setText("");
  }
}

TEST_F(SearchWindowTest, AResultIsShownInTheTreeAndTheFileList) {
  SearchWindow* s = open_search();
  s->optm_kind->setCurrentNo(2);
  search_for("*");
  ASSERT_FALSE(window->file_list_visible);
  struct Case {
    CustomFXTreeItem* item;
    CustomFXTreeItem* listed;
    bool by_key;
  } cases[] = {
      {plan, deep, false},
      {deep, docs, true},
      {song, music, true},
      // A top-level directory has no row of its own: its contents are listed.
      {disk, disk, false},
  };
  // plan is listed inside deep. deep and song are chosen with the Return key. Disk, being
  // top-level, is listed itself with no row selected.
  for (const Case& c : cases) {
    const std::string what = entry_path(c.item).text();
    const FXint row = result_row(c.item);
    ASSERT_GE(row, 0) << what;
    if (c.by_key) {
      // Return acts on the current row, so the row is made current first, again without notifying.
      s->results->setCurrentItem(row, FALSE);
      FXEvent ev{};
      ev.type = SEL_KEYPRESS;
      ev.code = KEY_Return;
      s->results->handle(s->results, FXSEL(SEL_KEYPRESS, 0), &ev);
    } else {
      // A double click carries the row index packed into the message's data pointer.
      s->handle(s->results, FXSEL(SEL_DOUBLECLICKED, SearchWindow::ID_RESULTS),
                reinterpret_cast<void*>(static_cast<FXival>(row)));
    }
    pump();
    EXPECT_TRUE(window->file_list_visible) << what;
    EXPECT_EQ(tree->getCurrentItem(), c.item) << what;
    EXPECT_TRUE(c.item->isSelected()) << what;
    // Every ancestor of the shown entry must be expanded so that the entry is reachable in the
    // tree.
    for (FXTreeItem* up = c.item->getParent(); up; up = up->getParent()) EXPECT_TRUE(up->isExpanded()) << what;
    EXPECT_EQ(window->get_listed_item(), c.listed) << what;
    if (c.listed == c.item) {
      EXPECT_TRUE(selected_rows().empty()) << what;
      continue;
    }
    ASSERT_EQ(selected_rows(), std::vector<FXint>{row_of(c.item)}) << what;
    EXPECT_EQ(list->getCurrentItem(), row_of(c.item)) << what;
  }
}

TEST_F(SearchWindowTest, ShowingAnEntryScrollsItsRowIntoView) {
  CustomFXTreeItem* many = dir(disk, "many");
  CustomFXTreeItem* last = nullptr;
  // The names run from f1000 to f1299, so last is f1299, and only it matches the search.
  for (int i = 0; i < 300; ++i) last = file(many, ("f" + std::to_string(1000 + i)).c_str(), 1);
  SearchWindow* s = open_search();
  search_for("f1299");
  ASSERT_EQ(rows(), std::vector<CustomFXTreeItem*>{last});
  // No row is passed in the data. With a single result, the entry shown must still be that one.
  s->handle(s->results, FXSEL(SEL_DOUBLECLICKED, SearchWindow::ID_RESULTS), nullptr);
  pump();
  const FXint row = row_of(last);
  ASSERT_GT(row, 250);
  // The whole row lies within the rows' part of the list (below the header).
  const FXint top = list->getYPosition() + row * list->getItemHeight();
  EXPECT_GE(top, 0);
  EXPECT_LE(top + list->getItemHeight(), list->getViewportHeight());
  EXPECT_TRUE(tree->isItemVisible(last));
}

TEST_F(SearchWindowTest, MarkingTwoResultsMarksThemAndTheirDirectories) {
  SearchWindow* s = open_search();
  search_for("*.txt");
  // Listing docs first gives report a row in the file list, which the icon checks below need.
  window->show_entry(report);
  select_results({report, plan});
  s->handle(s, FXSEL(SEL_COMMAND, SearchWindow::ID_MARK), nullptr);
  EXPECT_TRUE(rec(report)->checked);
  EXPECT_TRUE(rec(plan)->checked);
  EXPECT_FALSE(rec(notes)->checked);
  EXPECT_TRUE(dirty);
  EXPECT_EQ(report->getOpenIcon(), check_icon);
  // deep's only file is marked, so its state is 2 (all). docs still has notes unmarked, so docs
  // and Disk are 1 (some).
  EXPECT_EQ(dir_mark_state(deep), 2);
  EXPECT_EQ(dir_mark_state(docs), 1);
  EXPECT_EQ(dir_mark_state(disk), 1);
  // The results and the listed rows show the marks.
  EXPECT_EQ(s->results->getItemMiniIcon(result_row(report)), check_icon);
  EXPECT_EQ(s->results->getItemMiniIcon(result_row(notes)), file_icon);
  EXPECT_EQ(list->getItemMiniIcon(row_of(report)), check_icon);

  dirty = false;
  s->handle(s, FXSEL(SEL_COMMAND, SearchWindow::ID_UNMARK), nullptr);
  EXPECT_FALSE(rec(report)->checked);
  EXPECT_FALSE(rec(plan)->checked);
  EXPECT_TRUE(dirty);
  EXPECT_EQ(dir_mark_state(docs), 0);
  EXPECT_EQ(dir_mark_state(disk), 0);
  EXPECT_EQ(list->getItemMiniIcon(row_of(report)), file_icon);

  // Marks changed from the main window show when the search window comes
  // back into focus.
  window->mark_entries({notes}, true);
  EXPECT_EQ(s->results->getItemMiniIcon(result_row(notes)), file_icon);
  s->handle(s, FXSEL(SEL_FOCUSIN, 0), nullptr);
  EXPECT_EQ(s->results->getItemMiniIcon(result_row(notes)), check_icon);

  // A directory result marks every file below it.
  s->optm_kind->setCurrentNo(1);
  search_for("music");
  select_results({music});
  s->handle(s, FXSEL(SEL_COMMAND, SearchWindow::ID_MARK), nullptr);
  EXPECT_TRUE(rec(song)->checked);
  EXPECT_EQ(dir_mark_state(music), 2);
  // A marked directory result shows the full-directory icon rather than the check icon.
  EXPECT_EQ(s->results->getItemMiniIcon(0), dir_full_icon);
}

TEST_F(SearchWindowTest, ContextMenuOffersMarksAndCopyAndActsOnTheRowUnderThePointer) {
  SearchWindow* s = open_search();
  search_for("*.txt");
  // Laying out and pumping gives the results list real geometry, so getItemAt can find rows by
  // position.
  s->layout();
  pump();
  std::vector<MenuEntry> seen;
  TimerHandle reader = when([&] {
    FXWindow* w = modal_window();
    if (!w || !w->isMemberOf(FXMETACLASS(FXMenuPane))) return false;
    seen = menu_entries(w);
    static_cast<FXPopup*>(w)->popdown();
    return true;
  });
  const FXint row = result_row(notes);
  FXEvent ev{};
  ev.win_x = 20;
  while (ev.win_y < s->results->getHeight() && s->results->getItemAt(ev.win_x, ev.win_y) != row) ++ev.win_y;
  ASSERT_LT(ev.win_y, s->results->getHeight());
  ev.root_x = 300;
  ev.root_y = 300;
  // The root coordinates only place the popup. The menu is read and closed from inside its modal
  // loop by the timer above.
  s->handle(s->results, FXSEL(SEL_RIGHTBUTTONRELEASE, SearchWindow::ID_RESULTS), &ev);
  cancel(reader);
  // The expected menu is Mark (226), Unmark (227), a separator, then Copy paths (228).
  EXPECT_EQ(seen, (std::vector<MenuEntry>{entry(226, SearchWindow::ID_MARK), entry(227, SearchWindow::ID_UNMARK),
                                          {"-", 0}, entry(228, SearchWindow::ID_COPY_PATHS)}));
  std::vector<FXint> selected;
  for (FXint i = 0; i < s->results->getNumItems(); ++i)
    if (s->results->isItemSelected(i)) selected.push_back(i);
  // A right click selects just the row under the pointer.
  EXPECT_EQ(selected, std::vector<FXint>{row});
}

TEST_F(SearchWindowTest, CopyPutsTheSelectedPathsOnTheClipboardOnePerLine) {
  SearchWindow* s = open_search();
  search_for("*.txt");
  // The items are selected in the order readme, plan, but plan's row comes first.
  select_results({readme, plan});
  s->handle(s, FXSEL(SEL_COMMAND, SearchWindow::ID_COPY_PATHS), nullptr);
  FXString text;
  ASSERT_TRUE(window->getDNDData(FROM_CLIPBOARD, FXWindow::utf8Type, text));
  // In the order of the rows.
  EXPECT_EQ(std::string(text.text()), "Disk/docs/deep/plan.txt\nDisk/readme.txt");
}

TEST_F(SearchWindowTest, ClickingAHeaderSortsAndClickingAgainReverses) {
  SearchWindow* s = open_search();
  search_for("*.txt");
  FXHeader* header = s->results->getHeader();
  auto click_header = [&](FXint column) {
    FXEvent ev{};
    ev.code = LEFTBUTTON;
    // Press and release at the middle of the column's header, which counts as a click.
    ev.win_x = header->getItemOffset(column) + header->getItemSize(column) / 2;
    ev.win_y = header->getHeight() / 2;
    ev.click_count = 1;
    ev.type = SEL_LEFTBUTTONPRESS;
    header->handle(header, FXSEL(SEL_LEFTBUTTONPRESS, 0), &ev);
    ev.type = SEL_LEFTBUTTONRELEASE;
    header->handle(header, FXSEL(SEL_LEFTBUTTONRELEASE, 0), &ev);
    pump();
  };
  select_results({notes});
  // Column 2 is size, ascending: readme 7, plan 10, notes 50, report 100.
  click_header(2);
  EXPECT_EQ(rows(), (std::vector<CustomFXTreeItem*>{readme, plan, notes, report}));
  // The selection stays with its result.
  EXPECT_TRUE(s->results->isItemSelected(result_row(notes)));
  EXPECT_FALSE(s->results->isItemSelected(0));
  click_header(2);
  EXPECT_EQ(rows(), (std::vector<CustomFXTreeItem*>{report, notes, plan, readme}));
  // Column 0 sorts by name in byte order: "notes.TXT" < "plan.txt" < "readme.txt" < "report.txt",
  // because 'a' < 'p' after "re".
  click_header(0);
  EXPECT_EQ(rows(), (std::vector<CustomFXTreeItem*>{notes, plan, readme, report}));
  // A new search keeps the order chosen.
  search_for("*.txt");
  EXPECT_EQ(rows(), (std::vector<CustomFXTreeItem*>{notes, plan, readme, report}));
  EXPECT_EQ(summary(), summary_of("4", "167"));
}

TEST_F(SearchWindowTest, ResultsGrowWhileTheSearchRunsAndStopEndsIt) {
  CustomFXTreeItem* many = dir(disk, "many");
  // Three slices' worth of matches means at least one pump sees a partial result list before the
  // search ends.
  const int files = static_cast<int>(3 * SearchWindow::SEARCH_SLICE);
  for (int i = 0; i < files; ++i) file(many, "x", 1);
  SearchWindow* s = open_search();
  s->txt_pattern->setText("x");
  s->handle(s->btn_search, FXSEL(SEL_COMMAND, SearchWindow::ID_SEARCH), nullptr);
  ASSERT_TRUE(s->searching());
  ASSERT_TRUE(pump_until([&] { return s->results->getNumItems() > 0; }));
  EXPECT_TRUE(s->searching());
  const FXint partial = s->results->getNumItems();
  EXPECT_LT(partial, files);
  EXPECT_TRUE(s->btn_stop->isEnabled());
  s->handle(s->btn_stop, FXSEL(SEL_COMMAND, SearchWindow::ID_STOP), nullptr);
  EXPECT_FALSE(s->searching());
  EXPECT_FALSE(s->btn_stop->isEnabled());
  // After Stop, no slice still queued may add more rows.
  pump_for(100);
  EXPECT_EQ(s->results->getNumItems(), partial);
  FXString count;
  // Every file is 1 byte, so the count and the total size print the same text.
  CustomFXTreeItem::getSizeString(static_cast<FXulong>(partial), count);
  EXPECT_EQ(summary(), summary_of(count.text(), count.text()));

  search_for("x");
  EXPECT_EQ(s->results->getNumItems(), files);
}

TEST_F(SearchWindowTest, ReplacingTheCatalogueStopsTheSearchAndClearsTheResults) {
  CustomFXTreeItem* many = dir(disk, "many");
  for (size_t i = 0; i < 2 * SearchWindow::SEARCH_SLICE; ++i) file(many, "x.txt", 1);
  SearchWindow* s = open_search();
  search_for("*.txt");
  ASSERT_GT(s->results->getNumItems(), 0);
  // Another search is under way when the catalogue is replaced.
  s->handle(s->btn_search, FXSEL(SEL_COMMAND, SearchWindow::ID_SEARCH), nullptr);
  ASSERT_TRUE(s->searching());
  // Loading a catalogue may open a message box. This timer answers it with OK while load_catalogue
  // waits.
  TimerHandle welcome = when(
      [&] {
        FXWindow* w = modal_window();
        if (!w || !w->isMemberOf(FXMETACLASS(FXMessageBox))) return false;
        answer_modal(FXMessageBox::ID_CLICKED_OK);
        return true;
      },
      20, 60000);
  // The catalogue is replaced while the second search is still running.
  ASSERT_TRUE(window->load_catalogue(VANTIS_SOURCE_DIR "/samples/demo.vantis"));
  cancel(welcome);
  EXPECT_FALSE(s->searching());
  EXPECT_EQ(s->results->getNumItems(), 0);
  EXPECT_TRUE(s->get_results().empty());
  EXPECT_EQ(summary(), summary_of("0", "0"));
  // Pumping again checks that no slice left from the old search adds rows of the replaced tree.
  pump_for(100);
  EXPECT_EQ(s->results->getNumItems(), 0);
  // The new catalogue can be searched.
  search_for("*.JPG");
  EXPECT_GT(s->results->getNumItems(), 0);
}
