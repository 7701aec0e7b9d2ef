/*
 * Runs a catalogue search as a chain of chores. on_search reads the criteria panel, prepares the
 * CatalogueSearch and starts it at the view's first entry. Each on_search_step visits up to
 * SEARCH_SLICE entries, appends rows for the new hits and queues the next chore until the search
 * reports it is finished. found holds the hits in row order and total their summed sizes; sorting
 * reorders found and rebuilds the rows from it. Each row carries its tree item as item data, which
 * double-click, Return, marking and copying paths read back. Closing only hides the window, so its
 * results stay.
 */
#include "SearchWindow.h"

#include <fxkeys.h>

#include <unordered_set>

#include "CatalogueView.h"
#include "debug.h"
#include "i18n/i18n.h"
#include "widgets/CustomFXTreeItem.h"
#include "widgets/FileList.h"
#include "widgets/SearchCriteriaPanel.h"

// Both the close button's ID_CANCEL and the close box go to on_close, which only hides. The
// header's SEL_CHANGED and SEL_CLICKED land here because its target is redirected in the
// constructor.
FXDEFMAP(SearchWindow) SearchWindowMap[] = {
    FXMAPFUNC(SEL_COMMAND, SearchWindow::ID_SEARCH, SearchWindow::on_search),
    FXMAPFUNC(SEL_COMMAND, SearchWindow::ID_STOP, SearchWindow::on_stop),
    FXMAPFUNC(SEL_CHORE, SearchWindow::ID_SEARCH_STEP, SearchWindow::on_search_step),
    FXMAPFUNC(SEL_COMMAND, FXDialogBox::ID_CANCEL, SearchWindow::on_close),
    FXMAPFUNC(SEL_CLOSE, 0, SearchWindow::on_close),
    FXMAPFUNC(SEL_DOUBLECLICKED, SearchWindow::ID_RESULTS, SearchWindow::on_results_doubleclick),
    FXMAPFUNC(SEL_KEYPRESS, SearchWindow::ID_RESULTS, SearchWindow::on_results_key),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, SearchWindow::ID_RESULTS, SearchWindow::on_results_right_up),
    FXMAPFUNC(SEL_COMMAND, SearchWindow::ID_RESULTS_HEADER, SearchWindow::on_header_click),
    FXMAPFUNC(SEL_CHANGED, SearchWindow::ID_RESULTS_HEADER, SearchWindow::on_header_resize),
    FXMAPFUNC(SEL_CLICKED, SearchWindow::ID_RESULTS_HEADER, SearchWindow::on_header_resize),
    FXMAPFUNC(SEL_FOCUSIN, 0, SearchWindow::on_focus_in),
    FXMAPFUNC(SEL_COMMAND, SearchWindow::ID_MARK, SearchWindow::on_mark),
    FXMAPFUNC(SEL_COMMAND, SearchWindow::ID_UNMARK, SearchWindow::on_mark),
    FXMAPFUNC(SEL_COMMAND, SearchWindow::ID_COPY_PATHS, SearchWindow::on_copy_paths),
    FXMAPFUNC(SEL_CLIPBOARD_REQUEST, 0, SearchWindow::on_clipboard_request),
    FXMAPFUNC(SEL_CLIPBOARD_LOST, 0, SearchWindow::on_clipboard_lost),
};

FXIMPLEMENT(SearchWindow, FXDialogBox, SearchWindowMap, ARRAYNUMBER(SearchWindowMap))

namespace {

// Result columns, in the order of their headers.
const ResultKey COLUMN_KEYS[] = {ResultKey::NAME, ResultKey::PATH, ResultKey::SIZE, ResultKey::MTIME};

// Formats a number with the tree item's size formatter; show_summary uses it for both the result
// count and the byte total.
FXString size_text(FXulong value) {
  FXString out;
  return CustomFXTreeItem::getSizeString(value, out);
}

}  // namespace

// The panel's fields are copied into members so this window can reach them directly, for instance
// to focus the pattern field.
SearchWindow::SearchWindow(FXWindow* owner, CatalogueView* view_)
    : FXDialogBox(owner, getstring(207), DECOR_ALL, 0, 0, 860, 600, 10, 10, 10, 10, 4, 4), view(view_) {
  vert = new FXVerticalFrame(this, LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0, 4, 6);
  criteria = new SearchCriteriaPanel(vert, this, ID_SEARCH, false);
  txt_pattern = criteria->txt_pattern;
  optm_type = criteria->optm_type;
  chk_case = criteria->chk_case;
  optm_kind = criteria->optm_kind;
  txt_min_size = criteria->txt_min_size;
  txt_max_size = criteria->txt_max_size;
  txt_newer = criteria->txt_newer;
  txt_older = criteria->txt_older;
  chk_marked = criteria->chk_marked;
  chk_commented = criteria->chk_commented;
  chk_comment_matches = criteria->chk_comment_matches;

  buttonbox = new FXHorizontalFrame(vert, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 6, 0);
  // BUTTON_DEFAULT and BUTTON_INITIAL make this button the dialog's default button.
  btn_search = new FXButton(buttonbox, getstring(222), NULL, this, ID_SEARCH,
                            BUTTON_DEFAULT | BUTTON_INITIAL | FRAME_RAISED | FRAME_THICK, 0, 0, 0, 0, 12, 12, 2, 2);
  btn_stop = new FXButton(buttonbox, getstring(223), NULL, this, ID_STOP, FRAME_RAISED | FRAME_THICK, 0, 0, 0, 0, 12,
                          12, 2, 2);
  // Stop stays enabled only while a search runs; stop_search disables it again.
  btn_stop->disable();
  btn_close = new FXButton(buttonbox, getstring(12), NULL, this, FXDialogBox::ID_CANCEL,
                           FRAME_RAISED | FRAME_THICK | LAYOUT_RIGHT, 0, 0, 0, 0, 12, 12, 2, 2);

  FXVerticalFrame* list_frame = new FXVerticalFrame(vert, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL, 0, 0, 0, 0, 0, 0,
                                                    0, 0, 0, 0);
  results = new FileList(list_frame, this, ID_RESULTS, ICONLIST_DETAILED | ICONLIST_EXTENDEDSELECT | LAYOUT_FILL);
  // The header order must match COLUMN_KEYS, because a clicked header index is used to look up its
  // key there.
  results->appendHeader(getstring(37), NULL, 200);
  results->appendHeader(getstring(225), NULL, 330);
  results->appendHeader(getstring(38), NULL, 110);
  results->appendHeader(getstring(39), NULL, 150);
  // The list keeps resizing its columns; a click on a caption sorts.
  results->getHeader()->setTarget(this);
  results->getHeader()->setSelector(ID_RESULTS_HEADER);
  lab_summary = new FXLabel(vert, FXString(), NULL, LABEL_NORMAL | JUSTIFY_LEFT | LAYOUT_FILL_X);
  show_summary();
}

// Removes any queued step so that it cannot reach the deleted window.
SearchWindow::~SearchWindow() { getApp()->removeChore(this, ID_SEARCH_STEP); }

void SearchWindow::open() {
  if (shown())
    raise();
  else
    show(PLACEMENT_OWNER);
  txt_pattern->setFocus();
  txt_pattern->selectAll();
}

// Clears the rows without notifying the list's target. The chosen sort column and direction are
// kept for the next search.
void SearchWindow::catalogue_replaced() {
  stop_search();
  found.clear();
  total = 0;
  results->clearItems(FALSE);
  show_summary();
}

//
// Searching
//

long SearchWindow::on_search(FXObject*, FXSelector, void*) {
  SearchCriteria wanted;
  // If the panel cannot read its fields, nothing changes, not even a running search.
  if (!criteria->read(wanted)) return 1;
  // The old search stops before the new pattern is checked. A rejected pattern therefore ends the
  // old search but keeps its results.
  stop_search();
  if (!search.prepare(wanted)) {
    DBG_LOG("search: invalid pattern %s", log_escape(wanted.pattern.text()).c_str());
    reject_field(txt_pattern, 101);
    return 1;
  }
  DBG_LOG("search: %s", log_escape(wanted.pattern.text()).c_str());
  found.clear();
  total = 0;
  results->clearItems(FALSE);
  // The chain of chores begins here; each step queues the next one until the search is finished or
  // stopped.
  search.start(view->first_entry());
  running = true;
  btn_stop->enable();
  getApp()->addChore(this, ID_SEARCH_STEP);
  show_summary();
  return 1;
}

long SearchWindow::on_stop(FXObject*, FXSelector, void*) {
  if (running) DBG_LOG("search stopped after %lu entries", static_cast<unsigned long>(search.visited()));
  stop_search();
  // Rows arrive in tree order, so a chosen sort column is applied again to the partial results.
  if (sort_column >= 0) sort_found();
  return 1;
}

long SearchWindow::on_search_step(FXObject*, FXSelector, void*) {
  // A step that arrives after stop_search must not resume the search.
  if (!running) return 1;
  // Only hits added by this slice get new rows. Example: with 120 results and 5 new hits, rows 120
  // to 124 are appended.
  const size_t first = found.size();
  const bool finished = search.step(SEARCH_SLICE, found);
  append_rows(first);
  if (finished)
    finish_search();
  else
    getApp()->addChore(this, ID_SEARCH_STEP);
  show_summary();
  return 1;
}

// Closing stops the search; the results stay for the next time the window
// is shown.
long SearchWindow::on_close(FXObject*, FXSelector, void*) {
  stop_search();
  hide();
  return 1;
}

bool SearchWindow::reject_field(FXTextField* field, int message) {
  FXMessageBox::error(this, MBOX_OK, getstring(1), "%s", getstring(message));
  field->setFocus();
  field->selectAll();
  return false;
}

// Leaves found and the rows as they are, so a stopped search keeps what it found.
void SearchWindow::stop_search() {
  running = false;
  getApp()->removeChore(this, ID_SEARCH_STEP);
  btn_stop->disable();
}

void SearchWindow::finish_search() {
  DBG_LOG("search done: %lu found in %lu entries", static_cast<unsigned long>(found.size()),
          static_cast<unsigned long>(search.visited()));
  stop_search();
  if (sort_column >= 0) sort_found();
}

// total is increased here, so a full rebuild has to reset it to 0 first, as rebuild_rows does.
void SearchWindow::append_rows(size_t first) {
  std::vector<FXIconItem*> rows;
  rows.reserve(found.size() - first);
  for (size_t i = first; i < found.size(); ++i) {
    CustomFXTreeItem* item = found[i];
    total += entry_size(item);
    // The row text comes from result_row_text; the entry's open icon is the mini icon, and the
    // item itself is the row data.
    rows.push_back(new FXIconItem(result_row_text(item), NULL, item->getOpenIcon(), item));
  }
  if (!rows.empty()) results->append_rows(rows);
}

// The rows are recreated, so the selection is remembered by item pointer rather than by row index
// and is restored after the rows are rebuilt.
void SearchWindow::rebuild_rows() {
  std::unordered_set<const void*> selected;
  for (FXint i = 0; i < results->getNumItems(); ++i)
    if (results->isItemSelected(i)) selected.insert(results->getItemData(i));
  results->clearItems(FALSE);
  total = 0;
  append_rows(0);
  for (FXint i = 0; i < results->getNumItems(); ++i)
    if (selected.count(results->getItemData(i))) results->getItem(i)->setSelected(TRUE);
}

// sort_column must be 0 or more; every caller checks this first.
void SearchWindow::sort_found() {
  sort_results(found, COLUMN_KEYS[sort_column], sort_ascending);
  rebuild_rows();
}

void SearchWindow::show_summary() {
  FXString text;
  text.format(getstring(224), size_text(found.size()).text(), size_text(total).text());
  lab_summary->setText(text);
}

//
// Results
//

long SearchWindow::on_results_doubleclick(FXObject*, FXSelector, void* ptr) {
  // The list passes the double-clicked row index in ptr.
  show_result(static_cast<FXint>(reinterpret_cast<FXival>(ptr)));
  return 1;
}

// Return on a result shows it as a double-click does; other keys are the
// list's own.
long SearchWindow::on_results_key(FXObject*, FXSelector, void* ptr) {
  const FXEvent* ev = static_cast<const FXEvent*>(ptr);
  // Returning 0 lets the list handle every other key itself.
  if (!ev || (ev->code != KEY_Return && ev->code != KEY_KP_Enter)) return 0;
  show_result(results->getCurrentItem());
  return 1;
}

void SearchWindow::show_result(FXint row) {
  // getCurrentItem() gives -1 when there is no current row, and this check ignores that case.
  if (row < 0 || row >= results->getNumItems()) return;
  CustomFXTreeItem* item = static_cast<CustomFXTreeItem*>(results->getItemData(row));
  if (item) view->show_entry(item);
}

long SearchWindow::on_header_click(FXObject*, FXSelector, void* ptr) {
  const FXint column = static_cast<FXint>(reinterpret_cast<FXival>(ptr));
  // Clicks outside the known columns are ignored.
  if (column < 0 || column >= static_cast<FXint>(sizeof COLUMN_KEYS / sizeof COLUMN_KEYS[0])) return 1;
  // Example: a second click on the same column flips the direction, and a click on another column
  // starts ascending.
  sort_ascending = column == sort_column ? !sort_ascending : true;
  sort_column = column;
  // The caption's arrow points up after an ascending sort, as the sort
  // buttons of the main window do.
  for (FXint i = 0; i < results->getNumHeaders(); ++i)
    results->getHeader()->setArrowDir(i, i == sort_column ? (sort_ascending ? TRUE : FALSE) : MAYBE);
  sort_found();
  return 1;
}

long SearchWindow::on_header_resize(FXObject* sender, FXSelector sel, void* ptr) {
  // Forwards the message, with its original type, to the list's own header handler, so the columns
  // still resize after the header's target was redirected.
  return results->handle(sender, FXSEL(FXSELTYPE(sel), FXIconList::ID_HEADER_CHANGE), ptr);
}

// A right click on a result that is not selected selects it alone, so the
// menu acts on what is under the pointer.
long SearchWindow::on_results_right_up(FXObject*, FXSelector, void* ptr) {
  const FXEvent* ev = static_cast<const FXEvent*>(ptr);
  FXint x = 0;
  FXint y = 0;
  if (ev) {
    const FXint row = results->getItemAt(ev->win_x, ev->win_y);
    if (row >= 0 && !results->isItemSelected(row)) {
      results->killSelection(FALSE);
      results->selectItem(row, FALSE);
      results->setCurrentItem(row, FALSE);
    }
    x = ev->root_x;
    y = ev->root_y;
  } else {
    // Without an event, the menu opens at the current pointer position.
    FXuint buttons;
    getRoot()->getCursorPosition(x, y, buttons);
  }
  // The pane lives on the stack. runModalWhileShown returns only after the menu is gone, so the
  // pane is still alive while it is in use.
  FXMenuPane pane(this);
  new FXMenuCommand(&pane, getstring(226), NULL, this, ID_MARK);
  new FXMenuCommand(&pane, getstring(227), NULL, this, ID_UNMARK);
  new FXMenuSeparator(&pane);
  new FXMenuCommand(&pane, getstring(228), NULL, this, ID_COPY_PATHS);
  pane.create();
  pane.popup(NULL, x, y);
  getApp()->runModalWhileShown(&pane);
  return 1;
}

// Marks may have changed in the main window meanwhile.
long SearchWindow::on_focus_in(FXObject* sender, FXSelector sel, void* ptr) {
  refresh_icons();
  return FXDialogBox::onFocusIn(sender, sel, ptr);
}

void SearchWindow::refresh_icons() {
  for (FXint i = 0; i < results->getNumItems(); ++i) {
    const CustomFXTreeItem* item = static_cast<const CustomFXTreeItem*>(results->getItemData(i));
    // Passing FALSE skips the relayout for each row; the single update() below repaints the list
    // once.
    if (item) results->getItem(i)->setMiniIcon(item->getOpenIcon(), FALSE);
  }
  results->update();
}

std::vector<CustomFXTreeItem*> SearchWindow::selected_results() const {
  std::vector<CustomFXTreeItem*> out;
  for (FXint i = 0; i < results->getNumItems(); ++i)
    if (results->isItemSelected(i)) out.push_back(static_cast<CustomFXTreeItem*>(results->getItemData(i)));
  return out;
}

//
// Marks and the clipboard
//

long SearchWindow::on_mark(FXObject*, FXSelector sel, void*) {
  std::vector<CustomFXTreeItem*> items = selected_results();
  if (items.empty()) return 1;
  // ID_MARK marks the selected results and ID_UNMARK unmarks them; the icons are then refreshed to
  // show the new marks.
  view->mark_entries(items, FXSELID(sel) == ID_MARK);
  refresh_icons();
  return 1;
}

long SearchWindow::on_copy_paths(FXObject*, FXSelector, void*) {
  std::vector<CustomFXTreeItem*> items = selected_results();
  if (items.empty()) return 1;
  FXDragType types[] = {utf8Type};
  // If the clipboard cannot be acquired, clipboard_text keeps its old value.
  if (!acquireClipboard(types, 1)) return 1;
  clipboard_text = paths_text(items);
  return 1;
}

long SearchWindow::on_clipboard_request(FXObject*, FXSelector, void* ptr) {
  const FXEvent* ev = static_cast<const FXEvent*>(ptr);
  // Only UTF-8 text is offered; for any other type, returning 0 declines the request.
  if (!ev || ev->target != utf8Type) return 0;
  setDNDData(FROM_CLIPBOARD, utf8Type, clipboard_text);
  return 1;
}

long SearchWindow::on_clipboard_lost(FXObject*, FXSelector, void*) {
  // Another owner now holds the clipboard, so the offered text is dropped.
  clipboard_text = FXString();
  return 1;
}
