/*
 * Builds a dialog that lists the catalogue's comments once, at construction. init_list asks
 * list_comments for the tree's text and puts it in an FXText. Both button ids end the dialog
 * through FXDialogBox's accept command.
 */
#include "CommentsWindow.h"

#include "catalogue/comment_listing.h"
#include "i18n/i18n.h"

FXDEFMAP(CommentsWindow) CommentsWindowMap[] = {
    FXMAPFUNC(SEL_COMMAND, CommentsWindow::ID_BTN_OK, CommentsWindow::on_close_button),
    FXMAPFUNC(SEL_COMMAND, CommentsWindow::ID_BTN_CANCEL, CommentsWindow::on_close_button),
};

FXIMPLEMENT(CommentsWindow, FXDialogBox, CommentsWindowMap, ARRAYNUMBER(CommentsWindowMap))

CommentsWindow::CommentsWindow(FXWindow* owner, CustomFXTreeList* tree)
    : FXDialogBox(owner, getstring(73), DECOR_ALL, 0, 0, 400, 300, 10, 10, 10, 10, 4, 4), p_tree(tree) {
  v = new FXVerticalFrame(this, LAYOUT_FILL, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
  new FXLabel(v, getstring(72), NULL, LABEL_NORMAL | JUSTIFY_LEFT | LAYOUT_FILL_X);
  list = new FXText(v, this, ID_LIST, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL, 0, 0, 0, 0, 3, 3, 2, 2);
  button_box = new FXHorizontalFrame(v, LAYOUT_FILL_X, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
  new FXButton(button_box, getstring(74), NULL, this, ID_BTN_OK,
               BUTTON_DEFAULT | BUTTON_INITIAL | FRAME_RAISED | FRAME_THICK | LAYOUT_CENTER_X);
  init_list();
}

CommentsWindow::~CommentsWindow() {}

void CommentsWindow::init_list() {
  // Without a tree the listing is empty, so the tree is never dereferenced when null.
  buf = p_tree ? list_comments(*p_tree) : FXString();
  // FALSE: the widget does not notify its target of this change.
  list->setText(buf, FALSE);
  // buf only carries the listing into the widget; emptying it here releases that copy.
  buf = FXString();
}

// Both ids map here, and ending with ID_ACCEPT makes execute() return non-zero either way.
long CommentsWindow::on_close_button(FXObject*, FXSelector, void*) {
  handle(this, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), NULL);
  return 1;
}
