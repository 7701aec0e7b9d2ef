/*
 * Shows groups of duplicate files in a modeless dialog. open() builds a fresh DuplicateFinder from
 * the view's first entry and runs find(), and fill() turns its groups into a two-level folding
 * list. The file rows keep pointers to the catalogue's tree items. A double-click or Return on a
 * file row hands its item to CatalogueView::show_entry. Closing only hides the dialog, and
 * catalogue_replaced() drops the finder and the rows so that no item pointer outlives its tree.
 */
#include "DuplicatesWindow.h"

#include <fxkeys.h>

#include "CatalogueView.h"
#include "catalogue/display_text.h"
#include "catalogue/search_results.h"
#include "debug.h"
#include "i18n/i18n.h"
#include "vantis.h"
#include "visual/size_text.h"
#include "widgets/CustomFXTreeItem.h"

FXDEFMAP(DuplicatesWindow) DuplicatesWindowMap[] = {
    FXMAPFUNC(SEL_DOUBLECLICKED, DuplicatesWindow::ID_GROUPS, DuplicatesWindow::on_groups_doubleclick),
    FXMAPFUNC(SEL_KEYPRESS, DuplicatesWindow::ID_GROUPS, DuplicatesWindow::on_groups_key),
    FXMAPFUNC(SEL_COMMAND, FXDialogBox::ID_CANCEL, DuplicatesWindow::on_close),
    FXMAPFUNC(SEL_CLOSE, 0, DuplicatesWindow::on_close),
};

FXIMPLEMENT(DuplicatesWindow, FXDialogBox, DuplicatesWindowMap, ARRAYNUMBER(DuplicatesWindowMap))

namespace {

FXString grouped(FXulong value) { return grouped_number(value).c_str(); }

// An entry's own name, readable, without the mark of a comment.
FXString name_of(const CustomFXTreeItem* item) {
  // When record_texts returns false, the name is empty.
  vn_text* name;
  vn_text* comment;
  return record_texts(item->getData(), name, comment) ? readable_text(name->text()) : FXString();
}

}  // namespace

DuplicatesWindow::DuplicatesWindow(FXWindow* owner, CatalogueView* view_)
    : FXDialogBox(owner, getstring(265), DECOR_ALL, 0, 0, 860, 560, 10, 10, 10, 10, 4, 4), view(view_) {
  vert = new FXVerticalFrame(this, LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0, 4, 6);
  lab_key = new FXLabel(vert, FXString(), NULL, LABEL_NORMAL | JUSTIFY_LEFT | LAYOUT_FILL_X);
  lab_summary = new FXLabel(vert, FXString(), NULL, LABEL_NORMAL | JUSTIFY_LEFT | LAYOUT_FILL_X);
  FXVerticalFrame* frame =
      new FXVerticalFrame(vert, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  groups = new FXFoldingList(frame, this, ID_GROUPS,
                             FOLDINGLIST_SHOWS_LINES | FOLDINGLIST_SHOWS_BOXES | FOLDINGLIST_ROOT_BOXES |
                                 FOLDINGLIST_BROWSESELECT | LAYOUT_FILL);
  groups->appendHeader(getstring(225), NULL, 520);
  groups->appendHeader(getstring(38), NULL, 130);
  groups->appendHeader(getstring(269), NULL, 130);
  FXHorizontalFrame* buttonbox = new FXHorizontalFrame(vert, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 6, 0);
  btn_close = new FXButton(buttonbox, getstring(12), NULL, this, FXDialogBox::ID_CANCEL,
                           BUTTON_DEFAULT | FRAME_RAISED | FRAME_THICK | LAYOUT_RIGHT, 0, 0, 0, 0, 12, 12, 2, 2);
}

void DuplicatesWindow::open() {
  // The wait cursor covers both the search and the filling of the list; begin and end are paired.
  getApp()->beginWaitCursor();
  // A fresh finder each time, so groups from an earlier opening or an earlier catalogue are never
  // mixed in.
  finder = DuplicateFinder();
  finder.add(view->first_entry());
  finder.find();
  DBG_LOG("duplicates: %lu groups", static_cast<unsigned long>(finder.groups().size()));
  fill();
  getApp()->endWaitCursor();
  // A window already on screen is only raised; otherwise it is placed relative to its owner.
  if (shown())
    raise();
  else
    show(PLACEMENT_OWNER);
}

void DuplicatesWindow::catalogue_replaced() {
  // Both the finder's members and the file rows' data point at tree items, so both are dropped
  // before the items can go.
  finder = DuplicateFinder();
  groups->clearItems(FALSE);
  lab_key->setText(FXString());
  lab_summary->setText(FXString());
}

// Group rows carry no data; file rows carry their tree items.
void DuplicatesWindow::fill() {
  groups->clearItems(FALSE);
  // The key the finder used decides the first line: string 266 for size and checksum, 267
  // otherwise.
  lab_key->setText(getstring(finder.key() == DuplicateFinder::Key::SIZE_AND_CHECKSUM ? 266 : 267));
  FXString summary;
  summary.format(getstring(268), grouped(finder.groups().size()).text(), grouped(finder.grouped_files()).text(),
                 short_size(finder.total_waste()).c_str());
  lab_summary->setText(summary);
  // Groups follow the finder's order. Each becomes a top-level row with name and count, size and
  // waste in three tab-separated columns, and each of its files becomes a child row with path and
  // size.
  for (const DuplicateFinder::Group& g : finder.groups()) {
    // A group is named after its first file; by name, all of them.
    FXString text;
    text.format(getstring(270), name_of(g.files[0].item).text(), grouped(g.files.size()).text());
    text.append('\t');
    text.append(grouped(g.size));
    text.append('\t');
    text.append(grouped(g.waste()));
    FXFoldingItem* group = groups->appendItem(NULL, text);
    for (const DuplicateFinder::Member& m : g.files) {
      FXString row = readable_text(entry_path(m.item).text());
      row.append('\t');
      row.append(grouped(g.size));
      // The tree item becomes the row's data, which show_file later passes to the view; the item's
      // open icon serves for both states.
      groups->appendItem(group, row, m.item->getOpenIcon(), m.item->getOpenIcon(), m.item);
    }
  }
}

long DuplicatesWindow::on_groups_doubleclick(FXObject*, FXSelector, void* ptr) {
  show_file(static_cast<FXFoldingItem*>(ptr));
  return 1;
}

long DuplicatesWindow::on_groups_key(FXObject*, FXSelector, void* ptr) {
  const FXEvent* ev = static_cast<const FXEvent*>(ptr);
  // Other keys return 0, so the list still handles them itself, such as arrows and folding.
  if (!ev || (ev->code != KEY_Return && ev->code != KEY_KP_Enter)) return 0;
  show_file(groups->getCurrentItem());
  return 1;
}

void DuplicatesWindow::show_file(FXFoldingItem* row) {
  // A null row, or a group row, which carries no item, shows nothing.
  if (!row || !row->getData()) return;
  view->show_entry(static_cast<CustomFXTreeItem*>(row->getData()));
}

long DuplicatesWindow::on_close(FXObject*, FXSelector, void*) {
  // Hiding rather than deleting keeps the one window for the next open(); its groups stay until
  // then.
  hide();
  return 1;
}
