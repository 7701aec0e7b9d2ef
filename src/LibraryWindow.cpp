/*
 * Builds and runs the library dialog. The upper pane is a table of catalogue files, with buttons
 * that hand work to LibraryTasks and a status line for its progress. The lower pane is a search
 * whose results stream in. While the window is shown, on_tick polls the tasks every TICK_MS; when
 * their finished count moves, it rereads the table and, once the user has searched, searches
 * again. search_again starts LibrarySearcher's thread, whose GUI signal reaches on_found;
 * take_rows then moves one slice into found and the list, rescheduling itself as a chore while
 * more wait. create must run before any search, since it makes the signal and the searcher.
 */
#include "LibraryWindow.h"

#include <fxkeys.h>

#include "LibraryView.h"
#include "catalogue/EntryMatcher.h"
#include "catalogue/marking.h"
#include "debug.h"
#include "i18n/i18n.h"
#include "library/Library.h"
#include "library/LibraryError.h"
#include "library/LibrarySearcher.h"
#include "library/LibraryTasks.h"
#include "vantis.h"
#include "widgets/CustomFXTreeItem.h"
#include "widgets/FileList.h"
#include "widgets/SearchCriteriaPanel.h"

// Header SEL_CHANGED and SEL_CLICKED go to on_header_resize, while the header's SEL_COMMAND sorts.
// The dialog's cancel and the window's close share on_close, so both stop a running search.
FXDEFMAP(LibraryWindow) LibraryWindowMap[] = {
    FXMAPFUNC(SEL_COMMAND, LibraryWindow::ID_ADD_FILES, LibraryWindow::on_add_files),
    FXMAPFUNC(SEL_COMMAND, LibraryWindow::ID_ADD_FOLDER, LibraryWindow::on_add_folder),
    FXMAPFUNC(SEL_COMMAND, LibraryWindow::ID_REMOVE, LibraryWindow::on_remove),
    FXMAPFUNC(SEL_COMMAND, LibraryWindow::ID_REFRESH, LibraryWindow::on_refresh),
    FXMAPFUNC(SEL_COMMAND, LibraryWindow::ID_REBUILD, LibraryWindow::on_rebuild),
    FXMAPFUNC(SEL_TIMEOUT, LibraryWindow::ID_TICK, LibraryWindow::on_tick),
    FXMAPFUNC(SEL_COMMAND, FXDialogBox::ID_CANCEL, LibraryWindow::on_close),
    FXMAPFUNC(SEL_CLOSE, 0, LibraryWindow::on_close),
    FXMAPFUNC(SEL_CHANGED, LibraryWindow::ID_CRITERIA, LibraryWindow::on_criteria),
    FXMAPFUNC(SEL_COMMAND, LibraryWindow::ID_CRITERIA, LibraryWindow::on_criteria),
    FXMAPFUNC(SEL_IO_READ, LibraryWindow::ID_FOUND, LibraryWindow::on_found),
    FXMAPFUNC(SEL_CHORE, LibraryWindow::ID_MORE_ROWS, LibraryWindow::on_more_rows),
    FXMAPFUNC(SEL_DOUBLECLICKED, LibraryWindow::ID_RESULTS, LibraryWindow::on_results_doubleclick),
    FXMAPFUNC(SEL_KEYPRESS, LibraryWindow::ID_RESULTS, LibraryWindow::on_results_key),
    FXMAPFUNC(SEL_COMMAND, LibraryWindow::ID_RESULTS_HEADER, LibraryWindow::on_header_click),
    FXMAPFUNC(SEL_CHANGED, LibraryWindow::ID_RESULTS_HEADER, LibraryWindow::on_header_resize),
    FXMAPFUNC(SEL_CLICKED, LibraryWindow::ID_RESULTS_HEADER, LibraryWindow::on_header_resize),
};

FXIMPLEMENT(LibraryWindow, FXDialogBox, LibraryWindowMap, ARRAYNUMBER(LibraryWindowMap))

namespace {

// Result columns, in the order of their headers.
const LibraryResults::Key COLUMN_KEYS[] = {LibraryResults::Key::NAME, LibraryResults::Key::DISC,
                                           LibraryResults::Key::PATH, LibraryResults::Key::SIZE,
                                           LibraryResults::Key::MTIME};

// Text for a count or byte total as CustomFXTreeItem::getSizeString writes it, used alike for
// results, sizes and task counts.
FXString counted(uint64_t value) {
  FXString out;
  return CustomFXTreeItem::getSizeString(value, out);
}

// A normal button with the translated text of string number text, padded 8 pixels left and right
// and 2 above and below.
FXButton* button(FXComposite* p, int text, FXObject* target, FXSelector sel) {
  return new FXButton(p, getstring(text), NULL, target, sel, BUTTON_NORMAL, 0, 0, 0, 0, 8, 8, 2, 2);
}

// A file's icon depends only on whether mark is nonzero. A directory picks by mark: 2 gives the
// full icon, 1 the partial one, any other value the plain one.
FXIcon* result_icon(const LibrarySearcher::Result& r) {
  if (!r.is_dir) return file_mark_icon(r.mark != 0);
  return r.mark == 2 ? dir_full_icon : r.mark == 1 ? dir_partial_icon : dir_icon;
}

}  // namespace

// A vertical splitter holds two panes. The top one starts 220 pixels high and holds the catalogue
// table and the button row, with the status label filling the rest of that row. The bottom one
// holds the criteria panel and the result list. The summary label sits below the splitter, and
// show_summary fills it at once, while searcher is still null, a case it checks for.
LibraryWindow::LibraryWindow(FXWindow* owner, LibraryView* view_, LibraryTasks* tasks_)
    : FXDialogBox(owner, getstring(366), DECOR_ALL, 0, 0, 1000, 680, 10, 10, 10, 10, 4, 4),
      view(view_),
      tasks(tasks_) {
  FXVerticalFrame* vert = new FXVerticalFrame(this, LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0, 4, 6);
  FXSplitter* split = new FXSplitter(vert, SPLITTER_VERTICAL | SPLITTER_TRACKING | LAYOUT_FILL);

  FXVerticalFrame* top = new FXVerticalFrame(split, LAYOUT_FILL_X | LAYOUT_FIX_HEIGHT, 0, 0, 0, 220, 0, 0, 0, 0, 4,
                                             4);
  FXVerticalFrame* table_frame =
      new FXVerticalFrame(top, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  catalogues = new FXIconList(table_frame, NULL, 0, ICONLIST_DETAILED | ICONLIST_EXTENDEDSELECT | LAYOUT_FILL);
  // Each catalogue column gives its string number and starting width, in the order
  // catalogue_row_text writes its nine tab-separated fields.
  const struct {
    int text;
    FXint width;
  } columns[] = {{372, 150}, {373, 110}, {374, 80}, {38, 100}, {375, 140},
                 {376, 90},  {377, 140}, {378, 110}, {379, 300}};
  for (const auto& c : columns) catalogues->appendHeader(getstring(c.text), NULL, c.width);
  FXHorizontalFrame* buttons = new FXHorizontalFrame(top, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 6, 0);
  btn_add_files = button(buttons, 367, this, ID_ADD_FILES);
  btn_add_folder = button(buttons, 368, this, ID_ADD_FOLDER);
  btn_remove = button(buttons, 369, this, ID_REMOVE);
  btn_refresh = button(buttons, 370, this, ID_REFRESH);
  btn_rebuild = button(buttons, 371, this, ID_REBUILD);
  lab_status = new FXLabel(buttons, FXString(), NULL, LABEL_NORMAL | JUSTIFY_LEFT | LAYOUT_FILL_X | LAYOUT_CENTER_Y);

  FXVerticalFrame* bottom = new FXVerticalFrame(split, LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 4, 0, 4, 4);
  // The panel reports edits here under ID_CRITERIA as both SEL_CHANGED and SEL_COMMAND, and each
  // starts a fresh search.
  criteria = new SearchCriteriaPanel(bottom, this, ID_CRITERIA, true);
  FXVerticalFrame* list_frame =
      new FXVerticalFrame(bottom, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  // Browse selection keeps a single current row, which Return opens through on_results_key.
  results = new FileList(list_frame, this, ID_RESULTS, ICONLIST_DETAILED | ICONLIST_BROWSESELECT | LAYOUT_FILL);
  // These five headers follow the order of COLUMN_KEYS and of row_text's fields, so a header index
  // picks the sort key directly.
  results->appendHeader(getstring(37), NULL, 200);
  results->appendHeader(getstring(372), NULL, 150);
  results->appendHeader(getstring(225), NULL, 330);
  results->appendHeader(getstring(38), NULL, 100);
  results->appendHeader(getstring(39), NULL, 150);
  // The list keeps resizing its columns; a click on a caption sorts.
  results->getHeader()->setTarget(this);
  // With the header's target taken over, all its messages reach this window, and on_header_resize
  // passes size changes back to the list.
  results->getHeader()->setSelector(ID_RESULTS_HEADER);
  lab_summary = new FXLabel(vert, FXString(), NULL, LABEL_NORMAL | JUSTIFY_LEFT | LAYOUT_FILL_X);
  show_summary();
}

// The timer and the chore are removed first, so neither fires on a window being destroyed.
LibraryWindow::~LibraryWindow() {
  getApp()->removeTimeout(this, ID_TICK);
  getApp()->removeChore(this, ID_MORE_ROWS);
  // The search thread signals through found_signal: it is joined first.
  searcher.reset();
  delete found_signal;
}

// The signal needs the created application, so it and the searcher are made here, and the guard
// makes any later call keep the first pair. The callback captures only the signal pointer and
// raises it, which wakes on_found on the GUI thread.
void LibraryWindow::create() {
  FXDialogBox::create();
  if (!found_signal) {
    found_signal = new FXGUISignal(getApp(), this, ID_FOUND, NULL);
    FXGUISignal* signal = found_signal;
    searcher.reset(new LibrarySearcher([signal] { signal->signal(); }));
  }
}

// The finished count is read before the timer starts, so on_tick reloads only for tasks that end
// after this read. Removing the timeout before adding it keeps a single tick pending however often
// open is called.
void LibraryWindow::open() {
  if (shown())
    raise();
  else
    show(PLACEMENT_OWNER);
  reload_catalogues();
  tasks_seen = tasks->progress().finished;
  show_task_progress();
  getApp()->removeTimeout(this, ID_TICK);
  getApp()->addTimeout(this, ID_TICK, TICK_MS);
  criteria->txt_pattern->setFocus();
  criteria->txt_pattern->selectAll();
}

//
// The catalogues
//

long LibraryWindow::on_add_files(FXObject*, FXSelector, void*) {
  // getOpenFilenames returns a new array ended by an empty string, or null on cancel. The array is
  // freed once the paths are copied out.
  FXString* chosen = FXFileDialog::getOpenFilenames(this, getstring(382), FXString(), getstring(6));
  if (!chosen) return 1;
  std::vector<std::string> paths;
  for (FXString* f = chosen; !f->empty(); ++f) paths.push_back(f->text());
  delete[] chosen;
  // Adding runs in the background, and the status line shows the new task at once rather than on
  // the next tick.
  if (!paths.empty()) tasks->run(LibraryTasks::Kind::add, paths);
  show_task_progress();
  return 1;
}

long LibraryWindow::on_add_folder(FXObject*, FXSelector, void*) {
  const FXString folder = FXDirDialog::getOpenDirectory(this, getstring(383), FXString());
  // An empty folder name means the dialog was cancelled.
  if (folder.empty()) return 1;
  tasks->run(LibraryTasks::Kind::add, {folder.text()});
  show_task_progress();
  return 1;
}

// Row i of the table and catalogue_paths[i] were filled together, so selected rows map straight to
// files. Nothing selected does nothing, and removal waits for a yes.
long LibraryWindow::on_remove(FXObject*, FXSelector, void*) {
  std::vector<std::string> paths;
  for (FXint i = 0; i < catalogues->getNumItems(); ++i)
    if (catalogues->isItemSelected(i)) paths.push_back(catalogue_paths[static_cast<size_t>(i)]);
  if (paths.empty()) return 1;
  if (FXMessageBox::question(this, MBOX_YES_NO, getstring(11), "%s", getstring(384)) != MBOX_CLICKED_YES) return 1;
  tasks->run(LibraryTasks::Kind::remove, paths);
  show_task_progress();
  return 1;
}

long LibraryWindow::on_refresh(FXObject*, FXSelector, void*) {
  tasks->run(LibraryTasks::Kind::refresh);
  show_task_progress();
  return 1;
}

long LibraryWindow::on_rebuild(FXObject*, FXSelector, void*) {
  // Rebuilding runs only after the user answers yes.
  if (FXMessageBox::question(this, MBOX_YES_NO, getstring(11), "%s", getstring(385)) != MBOX_CLICKED_YES) return 1;
  tasks->run(LibraryTasks::Kind::rebuild);
  show_task_progress();
  return 1;
}

// While the window is shown, the tasks are followed; each one that ends
// brings the table and the results up to date.
long LibraryWindow::on_tick(FXObject*, FXSelector, void*) {
  // A hidden window lets the timer lapse, since it is not added again; open starts it anew.
  if (!shown()) return 1;
  const size_t finished = tasks->progress().finished;
  // Comparing counts catches any number of tasks that ended between ticks with a single reload.
  if (finished != tasks_seen) {
    tasks_seen = finished;
    reload_catalogues();
    // This happens only once the user has searched, so opening the window or finishing a task
    // never starts a first search by itself.
    if (searched) search_again();
  }
  show_task_progress();
  // FOX timeouts fire once, so each tick schedules the next.
  getApp()->addTimeout(this, ID_TICK, TICK_MS);
  return 1;
}

// Closing stops the search; the results stay for the next time the window
// is shown, and the tasks go on.
long LibraryWindow::on_close(FXObject*, FXSelector, void*) {
  // While search_shown_to_end is false, the thread may run or rows may wait. Stopping it and
  // dropping the chore keeps the rows already shown and makes searching() false.
  if (!search_shown_to_end) {
    searcher->stop();
    getApp()->removeChore(this, ID_MORE_ROWS);
    search_shown_to_end = true;
  }
  getApp()->removeTimeout(this, ID_TICK);
  hide();
  return 1;
}

// Rows and catalogue_paths are appended in step, so index i names the same catalogue in both,
// which on_remove relies on. Newlines in an error become spaces because the note shows on a
// one-line label.
void LibraryWindow::reload_catalogues() {
  catalogues->clearItems(FALSE);
  catalogue_paths.clear();
  table_note = FXString();
  try {
    Library library(tasks->file());
    for (const LibraryCatalogue& c : library.catalogues()) {
      catalogues->appendItem(catalogue_row_text(c), NULL, NULL);
      catalogue_paths.push_back(c.path);
    }
    DBG_LOG("library: %lu catalogues", static_cast<unsigned long>(catalogue_paths.size()));
  } catch (const LibraryError& e) {
    table_note = FXString(e.what()).substitute('\n', ' ');
  }
}

// The status line shows the first case that applies: a running task, the last task error, the
// table's read error, the report of the last finished task, or else nothing. done counts from
// zero, so with 3 of 10 done the line names item 4 of 10. The label is set only when its text
// changes, sparing a redraw on every tick.
void LibraryWindow::show_task_progress() {
  const LibraryTasks::Progress p = tasks->progress();
  FXString text;
  if (p.busy) {
    if (p.total)
      text.format(getstring(380), counted(p.done + 1).text(), counted(p.total).text(), p.path.c_str());
    else
      text = getstring(60);
  } else if (!p.error.empty()) {
    text = FXString(p.error.c_str()).substitute('\n', ' ');
  } else if (!table_note.empty()) {
    text = table_note;
  } else if (p.finished) {
    const LibraryReport& r = p.report;
    text.format(getstring(381), counted(r.indexed).text(), counted(r.unchanged).text(), counted(r.missing).text(),
                counted(r.failed + r.bad_paths.size()).text());
  }
  if (lab_status->getText() != text) lab_status->setText(text);
}

//
// Searching
//

long LibraryWindow::on_criteria(FXObject*, FXSelector, void*) {
  // Once searched is set, each later task end reruns the search.
  searched = true;
  search_again();
  return 1;
}

// Each run first drops the last one: its chore, results, rows and note. If the fields cannot be
// read or the matcher rejects them, the searcher stops and a note replaces the counts. Only a
// well-formed search clears search_shown_to_end and starts the thread on the library file, capped
// at MOST_RESULTS. Any chosen sort column stays and is applied when the results are in.
void LibraryWindow::search_again() {
  getApp()->removeChore(this, ID_MORE_ROWS);
  found.clear();
  results->clearItems(FALSE);
  summary_note = FXString();
  search_shown_to_end = true;
  SearchCriteria wanted;
  EntryMatcher matcher;
  if (!criteria->read_quietly(wanted)) {
    searcher->stop();
    summary_note = getstring(229);
  } else if (!matcher.prepare(wanted)) {
    searcher->stop();
    summary_note = getstring(101);
  } else {
    DBG_LOG("library search: %s", log_escape(wanted.pattern.text()).c_str());
    search_shown_to_end = false;
    searcher->start(tasks->file(), wanted, MOST_RESULTS);
  }
  show_summary();
}

// The signal starts the draining: the first slice is taken here and each later one by a chore,
// until take reports nothing left.
long LibraryWindow::on_found(FXObject*, FXSelector, void*) {
  if (take_rows()) getApp()->addChore(this, ID_MORE_ROWS);
  return 1;
}

long LibraryWindow::on_more_rows(FXObject*, FXSelector, void*) {
  // A chore runs once, so it adds itself again while more wait.
  if (take_rows()) getApp()->addChore(this, ID_MORE_ROWS);
  return 1;
}

// first marks where the new results begin, so only they become rows. For example, with 2500
// waiting, on_found takes 1000 and two chores take 1000 and then 500; the last take returns false.
bool LibraryWindow::take_rows() {
  std::vector<LibrarySearcher::Result> taken;
  const bool more = searcher->take(taken, ROWS_PER_SLICE);
  const size_t first = found.size();
  found.append(taken, searcher->catalogues());
  append_rows(first);
  const LibrarySearcher::Status status = searcher->status();
  // The end is recorded only when this slice left nothing, the thread has stopped and no results
  // wait, and only once per search.
  if (!more && !status.running && !searcher->waiting_results() && !search_shown_to_end) {
    search_shown_to_end = true;
    DBG_LOG("library search done: %lu found", static_cast<unsigned long>(found.size()));
    // A sort asked for while results came in takes them all once they are in.
    if (sort_column >= 0) {
      found.sort(COLUMN_KEYS[sort_column], sort_ascending);
      rebuild_rows();
    }
  }
  show_summary();
  return more;
}

// Each row carries its index in found as item data, which show_result reads back. A sort rebuilds
// every row, so the indices follow the new order. The rows go to the list in one call.
void LibraryWindow::append_rows(size_t first) {
  std::vector<FXIconItem*> rows;
  rows.reserve(found.size() - first);
  for (size_t i = first; i < found.size(); ++i) {
    FXIcon* icon = result_icon(found.at(i));
    rows.push_back(new FXIconItem(found.row_text(i), NULL, icon, reinterpret_cast<void*>(static_cast<FXival>(i))));
  }
  if (!rows.empty()) results->append_rows(rows);
}

void LibraryWindow::rebuild_rows() {
  results->clearItems(FALSE);
  append_rows(0);
}

// A note from search_adjust is not used here; the note set by search_again replaces the counts
// entirely. Otherwise the label shows the count and total size, adds the cut-short text when the
// status says so, and lets a search error replace it all. Before create, a default Status is read.
void LibraryWindow::show_summary() {
  FXString text = summary_note;
  if (text.empty()) {
    text.format(getstring(224), counted(found.size()).text(), counted(found.total()).text());
    const LibrarySearcher::Status status = searcher ? searcher->status() : LibrarySearcher::Status();
    if (status.cut_short) {
      FXString more;
      more.format(getstring(386), counted(found.size()).text());
      text.append("  ");
      text.append(more);
    }
    if (!status.error.empty()) text = FXString(status.error.c_str()).substitute('\n', ' ');
  }
  if (lab_summary->getText() != text) lab_summary->setText(text);
}

//
// Results
//

long LibraryWindow::on_results_doubleclick(FXObject*, FXSelector, void* ptr) {
  // The list passes the double-clicked row number in ptr.
  show_result(static_cast<FXint>(reinterpret_cast<FXival>(ptr)));
  return 1;
}

// Return on a result opens it as a double-click does; other keys are the
// list's own.
long LibraryWindow::on_results_key(FXObject*, FXSelector, void* ptr) {
  const FXEvent* ev = static_cast<const FXEvent*>(ptr);
  if (!ev || (ev->code != KEY_Return && ev->code != KEY_KP_Enter)) return 0;
  // getCurrentItem gives -1 when there are no rows, which show_result rejects.
  show_result(results->getCurrentItem());
  return 1;
}

// The row must be in range and its item data must index found. The main window is then given the
// catalogue's file, the entry's number and its path, and it tells the user of any failure itself.
void LibraryWindow::show_result(FXint row) {
  if (row < 0 || row >= results->getNumItems()) return;
  const size_t i = static_cast<size_t>(reinterpret_cast<FXival>(results->getItemData(row)));
  if (i >= found.size()) return;
  const LibraryCatalogue& c = found.catalogue_of(i);
  DBG_LOG("library result %lu of %s", static_cast<unsigned long>(found.at(i).entry), c.path.c_str());
  view->open_library_entry(c.path.c_str(), found.at(i).entry, found.path(i));
}

// The header sends the clicked caption's index in ptr. Clicking the sorted column again flips the
// direction, and a new column starts ascending. Sorting while results still arrive orders what has
// come so far, and take_rows sorts again at the end.
long LibraryWindow::on_header_click(FXObject*, FXSelector, void* ptr) {
  const FXint column = static_cast<FXint>(reinterpret_cast<FXival>(ptr));
  if (column < 0 || column >= static_cast<FXint>(sizeof COLUMN_KEYS / sizeof COLUMN_KEYS[0])) return 1;
  sort_ascending = column == sort_column ? !sort_ascending : true;
  sort_column = column;
  // The caption's arrow points up after an ascending sort, as in the search
  // window.
  for (FXint i = 0; i < results->getNumHeaders(); ++i)
    results->getHeader()->setArrowDir(i, i == sort_column ? (sort_ascending ? TRUE : FALSE) : MAYBE);
  found.sort(COLUMN_KEYS[sort_column], sort_ascending);
  rebuild_rows();
  return 1;
}

// Size changes are handed back to the list as its own ID_HEADER_CHANGE, keeping the message type,
// so its columns still follow the header.
long LibraryWindow::on_header_resize(FXObject* sender, FXSelector sel, void* ptr) {
  return results->handle(sender, FXSEL(FXSELTYPE(sel), FXIconList::ID_HEADER_CHANGE), ptr);
}
