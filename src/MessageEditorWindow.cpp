/*
 * Shows a dialog with a word-wrapped editor and OK and Cancel buttons, which forward to the
 * dialog's own accept and cancel. The title and default_text members are read each time the window
 * is mapped, so a caller sets them before showing it. The editor then holds the default text, with
 * the cursor at the start and the keyboard focus.
 */
#include "MessageEditorWindow.h"

#include "i18n/i18n.h"

FXDEFMAP(MessageEditorWindow) MessageEditorWindowMap[] = {
    FXMAPFUNC(SEL_MAP, 0, MessageEditorWindow::on_show),
    FXMAPFUNC(SEL_COMMAND, MessageEditorWindow::ID_BUTTON_OK, MessageEditorWindow::on_button_ok),
    FXMAPFUNC(SEL_COMMAND, MessageEditorWindow::ID_BUTTON_CANCEL, MessageEditorWindow::on_button_cancel),
};

FXIMPLEMENT(MessageEditorWindow, FXDialogBox, MessageEditorWindowMap, ARRAYNUMBER(MessageEditorWindowMap))

MessageEditorWindow::MessageEditorWindow(FXWindow* owner)
    : FXDialogBox(owner, "", DECOR_ALL, 0, 0, 480, 300, 10, 10, 10, 10, 4, 4) {
  vert = new FXVerticalFrame(this, LAYOUT_FILL, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
  FXHorizontalFrame* sunken = new FXHorizontalFrame(vert, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL, 0, 0, 0, 0,
                                                     0, 0, 0, 0, 0, 0);
  editor = new FXText(sunken, this, ID_EDITOR, TEXT_WORDWRAP | LAYOUT_FILL, 0, 0, 0, 0, 2, 2, 2, 2);
  buttonbar = new FXHorizontalFrame(vert, LAYOUT_FILL_X, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
  ok_button = new FXButton(buttonbar, getstring(9), NULL, this, ID_BUTTON_OK, FRAME_RAISED | FRAME_THICK, 0, 0, 0,
                           0, 2, 2, 2, 2);
  cancel_button = new FXButton(buttonbar, getstring(10), NULL, this, ID_BUTTON_CANCEL, FRAME_RAISED | FRAME_THICK,
                               0, 0, 0, 0, 2, 2, 2, 2);
}

MessageEditorWindow::~MessageEditorWindow() {}

// This runs on SEL_MAP, each time the window appears, so text left from an earlier showing is
// replaced.
long MessageEditorWindow::on_show(FXObject*, FXSelector, void*) {
  setTitle(title);
  editor->setText(default_text);
  editor->setCursorPos(0);
  editor->setFocus();
  return 1;
}

long MessageEditorWindow::on_button_ok(FXObject*, FXSelector, void*) {
  // Sending ID_ACCEPT to itself lets FXDialogBox end execute with a true result.
  handle(this, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), NULL);
  return 1;
}

long MessageEditorWindow::on_button_cancel(FXObject*, FXSelector, void*) {
  // ID_CANCEL ends execute with a false result.
  handle(this, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), NULL);
  return 1;
}
