/*
 * Runs a small modal editor for one comment. The constructor puts the given text in an FXText, and
 * the map handler gives that editor the keyboard. OK and Cancel are passed on as the dialog box's
 * own accept and cancel commands, so execute() ends with the matching result.
 */
#include "CommentWindow.h"

#include "i18n/i18n.h"

FXDEFMAP(CommentWindow) CommentWindowMap[] = {
    FXMAPFUNC(SEL_MAP, 0, CommentWindow::on_show),
    FXMAPFUNC(SEL_COMMAND, CommentWindow::ID_BTN_OK, CommentWindow::on_btn_ok),
    FXMAPFUNC(SEL_COMMAND, CommentWindow::ID_BTN_CANCEL, CommentWindow::on_btn_cancel),
};

FXIMPLEMENT(CommentWindow, FXDialogBox, CommentWindowMap, ARRAYNUMBER(CommentWindowMap))

CommentWindow::CommentWindow(FXWindow* owner, const FXString& comment)
    : FXDialogBox(owner, getstring(93), DECOR_ALL, 0, 0, 300, 200, 10, 10, 10, 10, 4, 4) {
  // The buttons are laid out first, along the bottom, so that the editor
  // takes what is left and never pushes them out of the window.
  buttonbox = new FXHorizontalFrame(this, LAYOUT_SIDE_BOTTOM | LAYOUT_FILL_X, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
  v = new FXVerticalFrame(this, LAYOUT_FILL | FRAME_SUNKEN, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5);
  text = new FXText(v, NULL, ID_TEXT, LAYOUT_FILL, 0, 0, 0, 0, 3, 3, 2, 2);
  // setText replaces the whole buffer, so an empty comment opens an empty editor.
  text->setText(comment);
  new FXButton(buttonbox, getstring(9), NULL, this, ID_BTN_OK,
               BUTTON_DEFAULT | FRAME_RAISED | FRAME_THICK | LAYOUT_LEFT);
  new FXButton(buttonbox, getstring(10), NULL, this, ID_BTN_CANCEL,
               BUTTON_DEFAULT | FRAME_RAISED | FRAME_THICK | LAYOUT_LEFT);
}

CommentWindow::~CommentWindow() {}

// SEL_MAP arrives each time the dialog is mapped, so the editor takes the keyboard on every
// showing, not just the first.
long CommentWindow::on_show(FXObject*, FXSelector, void*) {
  text->setFocus();
  return 1;
}

// Forwarding ID_ACCEPT lets FXDialogBox end the modal loop with a non-zero result, after which
// get_comment() holds the edited text.
long CommentWindow::on_btn_ok(FXObject*, FXSelector, void*) {
  handle(this, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), NULL);
  return 1;
}

// ID_CANCEL ends execute() with zero; the edited text stays in the widget, and nothing here stores
// it.
long CommentWindow::on_btn_cancel(FXObject*, FXSelector, void*) {
  handle(this, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), NULL);
  return 1;
}
