/*
 * Shows the changes of a CatalogueDiff as rows in a detailed list. change_rows builds every row
 * once into all; fill_rows lists those the current filter lets through, and each list item carries
 * its index in all, so a double-click or Return leads back to the change through show_row, which
 * asks the CatalogueView to bring the entry into view. The code relies on the filter menu's option
 * numbers being equal to the ChangeFilter values. When the dialog is given an accept action it
 * offers accept and reject, and accepting runs the action once. The diff is held by pointer and
 * read again on every refill and row shown, so it must outlive the dialog.
 */
#include "ChangesWindow.h"

#include <fxkeys.h>

#include "CatalogueView.h"
#include "catalogue/CatalogueDiff.h"
#include "debug.h"
#include "i18n/i18n.h"
#include "widgets/CustomFXTreeItem.h"
#include "widgets/FileList.h"

FXDEFMAP(ChangesWindow) ChangesWindowMap[] = {
    FXMAPFUNC(SEL_COMMAND, ChangesWindow::ID_FILTER, ChangesWindow::on_filter),
    FXMAPFUNC(SEL_DOUBLECLICKED, ChangesWindow::ID_ROWS, ChangesWindow::on_rows_doubleclick),
    FXMAPFUNC(SEL_KEYPRESS, ChangesWindow::ID_ROWS, ChangesWindow::on_rows_key),
    FXMAPFUNC(SEL_COMMAND, ChangesWindow::ID_ACCEPT, ChangesWindow::on_accept),
};

FXIMPLEMENT(ChangesWindow, FXDialogBox, ChangesWindowMap, ARRAYNUMBER(ChangesWindowMap))

namespace {

FXString count_text(uint64_t n) {
  FXString out;
  return CustomFXTreeItem::getSizeString(n, out);
}

FXString counts_text(const CatalogueDiff& diff) {
  const CatalogueDiff::Counts& c = diff.counts();
  FXString text;
  // Format 329 takes four counts in the order added, removed, changed, moved. The user-data count
  // is appended only when the diff compares user data, as is the matching filter option.
  text.format(getstring(329), count_text(c.added).text(), count_text(c.removed).text(),
              count_text(c.changed).text(), count_text(c.moved).text());
  if (diff.compares_user_data()) {
    FXString more;
    more.format(getstring(330), count_text(c.user_data).text());
    text.append(more);
  }
  return text;
}

}  // namespace

ChangesWindow::ChangesWindow(FXWindow* owner, CatalogueView* view_, const CatalogueDiff& diff_,
                             const FXString& header, std::function<void()> accept)
    : FXDialogBox(owner, getstring(accept ? 318 : 319), DECOR_ALL, 0, 0, 900, 560, 10, 10, 10, 10, 4, 4),
      view(view_),
      diff(&diff_),
      accept_action(std::move(accept)) {
  vert = new FXVerticalFrame(this, LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0, 4, 6);
  lab_header = new FXLabel(vert, header, NULL, LABEL_NORMAL | JUSTIFY_LEFT | LAYOUT_FILL_X);
  lab_counts = new FXLabel(vert, counts_text(*diff), NULL, LABEL_NORMAL | JUSTIFY_LEFT | LAYOUT_FILL_X);
  // Starts empty and hidden; set_vanished fills and shows it when there is a count to report.
  lab_vanished = new FXLabel(vert, FXString(), NULL, LABEL_NORMAL | JUSTIFY_LEFT | LAYOUT_FILL_X);
  lab_vanished->hide();

  FXHorizontalFrame* filter_row = new FXHorizontalFrame(vert, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 6, 0);
  new FXLabel(filter_row, getstring(334), NULL, LABEL_NORMAL | LAYOUT_CENTER_Y);
  pop_filter = new FXPopup(this);
  new FXOption(pop_filter, getstring(323), NULL, NULL, 0, JUSTIFY_HZ_APART | ICON_AFTER_TEXT);
  for (int kind : {324, 325, 326, 327})
    new FXOption(pop_filter, getstring(kind), NULL, NULL, 0, JUSTIFY_HZ_APART | ICON_AFTER_TEXT);
  // Added last and only when user data is compared, so the options before it keep their numbers
  // whether or not it exists.
  if (diff->compares_user_data())
    new FXOption(pop_filter, getstring(328), NULL, NULL, 0, JUSTIFY_HZ_APART | ICON_AFTER_TEXT);
  optm_filter = new FXOptionMenu(filter_row, pop_filter,
                                 LAYOUT_CENTER_Y | FRAME_RAISED | FRAME_THICK | JUSTIFY_HZ_APART | ICON_AFTER_TEXT);
  optm_filter->setTarget(this);
  optm_filter->setSelector(ID_FILTER);
  optm_filter->setCurrentNo(0);

  FXVerticalFrame* list_frame = new FXVerticalFrame(vert, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL, 0, 0, 0, 0, 0, 0,
                                                    0, 0, 0, 0);
  rows = new FileList(list_frame, this, ID_ROWS, ICONLIST_DETAILED | ICONLIST_BROWSESELECT | LAYOUT_FILL);
  rows->appendHeader(getstring(320), NULL, 110);
  rows->appendHeader(getstring(225), NULL, 280);
  rows->appendHeader(getstring(321), NULL, 200);
  rows->appendHeader(getstring(322), NULL, 280);

  buttonbox = new FXHorizontalFrame(vert, LAYOUT_FILL_X | PACK_UNIFORM_WIDTH, 0, 0, 0, 0, 0, 0, 0, 0, 6, 0);
  btn_accept = new FXButton(buttonbox, getstring(332), NULL, this, ID_ACCEPT,
                            BUTTON_DEFAULT | BUTTON_INITIAL | FRAME_RAISED | FRAME_THICK, 0, 0, 0, 0, 12, 12, 2, 2);
  // Reject sends ID_CANCEL, so execute() returns as cancelled; Close sends ID_ACCEPT.
  btn_reject = new FXButton(buttonbox, getstring(333), NULL, this, FXDialogBox::ID_CANCEL,
                            FRAME_RAISED | FRAME_THICK, 0, 0, 0, 0, 12, 12, 2, 2);
  btn_close = new FXButton(buttonbox, getstring(12), NULL, this, FXDialogBox::ID_ACCEPT,
                           FRAME_RAISED | FRAME_THICK | LAYOUT_RIGHT, 0, 0, 0, 0, 12, 12, 2, 2);
  if (accept_action) {
    btn_close->hide();
  } else {
    btn_accept->hide();
    btn_reject->hide();
  }

  // The rows are built once here; a filter change rebuilds only the list from all.
  all = change_rows(*diff);
  fill_rows();
}

// The popup is a top-level window of its own: its owner does not delete it.
ChangesWindow::~ChangesWindow() { delete pop_filter; }

void ChangesWindow::set_vanished(size_t count) {
  // A zero count hides the label again, so a later call can take the line away.
  if (count == 0) {
    lab_vanished->hide();
    return;
  }
  FXString text;
  text.format(getstring(331), count_text(count).text());
  lab_vanished->setText(text);
  lab_vanished->show();
  vert->recalc();
}

void ChangesWindow::show_kind(ChangeFilter kind) {
  filter = kind;
  // Keeps the menu in step when the kind is chosen from outside; when it comes from on_filter, the
  // menu already shows it.
  optm_filter->setCurrentNo(static_cast<FXint>(kind));
  fill_rows();
}

//
// Filtering and rows
//

long ChangesWindow::on_filter(FXObject*, FXSelector, void* ptr) {
  // ptr carries the chosen option number, cast straight to the filter kind.
  show_kind(static_cast<ChangeFilter>(static_cast<FXint>(reinterpret_cast<FXival>(ptr))));
  return 1;
}

long ChangesWindow::on_rows_doubleclick(FXObject*, FXSelector, void* ptr) {
  show_row(static_cast<FXint>(reinterpret_cast<FXival>(ptr)));
  return 1;
}

// Return on a row shows it as a double-click does; other keys are the
// list's own.
long ChangesWindow::on_rows_key(FXObject*, FXSelector, void* ptr) {
  const FXEvent* ev = static_cast<const FXEvent*>(ptr);
  // Returning 0 leaves every other key, and a missing event, to the list's own handling.
  if (!ev || (ev->code != KEY_Return && ev->code != KEY_KP_Enter)) return 0;
  // With no current item this passes -1, which show_row's range check turns away.
  show_row(rows->getCurrentItem());
  return 1;
}

void ChangesWindow::fill_rows() {
  // FALSE clears without notifying the target. shown then records, in list order, the index in all
  // of each row listed.
  rows->clearItems(FALSE);
  shown.clear();
  std::vector<FXIconItem*> items;
  for (size_t i = 0; i < all.size(); ++i) {
    if (!filter_shows(filter, all[i].change.kind)) continue;
    shown.push_back(i);
    // The data is the index in all, not the list position, so after filtering a row still leads to
    // its own change; e.g. with rows 0 and 2 shown, list row 1 carries 2.
    items.push_back(new FXIconItem(change_row_text(*diff, all[i]), NULL, NULL,
                                   reinterpret_cast<void*>(static_cast<FXival>(i))));
  }
  if (!items.empty()) rows->append_rows(items);
}

void ChangesWindow::show_row(FXint row) {
  // Turns away -1 and any row number past the list's end.
  if (row < 0 || row >= rows->getNumItems()) return;
  const size_t index = static_cast<size_t>(reinterpret_cast<FXival>(rows->getItemData(row)));
  // change_item is told whether the changes were accepted; a null result shows nothing.
  CustomFXTreeItem* item = static_cast<CustomFXTreeItem*>(change_item(*diff, all[index], accepted));
  DBG_LOG("showing change %zu", index);
  if (item) view->show_entry(item);
}

//
// Accepting
//

long ChangesWindow::on_accept(FXObject*, FXSelector, void*) {
  // Accepting happens at most once: a second press, or one on a dialog without an action, only
  // claims the event.
  if (accepted || !accept_action) return 1;
  accept_action();
  accepted = true;
  btn_accept->hide();
  btn_reject->hide();
  btn_close->show();
  // With accept and reject hidden, focus goes to Close, and the button box is laid out again for
  // the new set of buttons.
  btn_close->setFocus();
  buttonbox->recalc();
  return 1;
}
