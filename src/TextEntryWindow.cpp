/*
 * Implements the one-line text prompt. The constructor lays out a message label, a text field and
 * the O&K and cancel buttons, whose commands go to the dialog. The title, message and proposed
 * text are plain fields, copied into the widgets each time the dialog is mapped, so the setters
 * take effect at the next showing. The buttons only end the modal loop with accept or cancel; the
 * entered text stays in the field for get_text().
 */
#include "TextEntryWindow.h"

#include "i18n/i18n.h"

FXDEFMAP(TextEntryWindow) TextEntryWindowMap[] = {
    FXMAPFUNC(SEL_MAP, 0, TextEntryWindow::on_show),
    FXMAPFUNC(SEL_COMMAND, TextEntryWindow::ID_BUTTON_OK, TextEntryWindow::on_button_ok),
    FXMAPFUNC(SEL_COMMAND, TextEntryWindow::ID_BUTTON_CANCEL, TextEntryWindow::on_button_cancel),
};

FXIMPLEMENT(TextEntryWindow, FXDialogBox, TextEntryWindowMap, ARRAYNUMBER(TextEntryWindowMap))

TextEntryWindow::TextEntryWindow(FXWindow* owner)
    : FXDialogBox(owner, "", DECOR_ALL, 0, 0, 400, 150, 10, 10, 10, 10, 4, 4) {
  vert = new FXVerticalFrame(this, LAYOUT_FILL, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
  message_lab = new FXLabel(vert, " ", NULL, LABEL_NORMAL | LAYOUT_FILL | JUSTIFY_LEFT | JUSTIFY_TOP, 0, 0, 0, 0,
                            2, 2, 2, 2);
  text_field = new FXTextField(vert, 20, this, ID_LTEXT, TEXTFIELD_NORMAL | FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X,
                               0, 0, 0, 0, 2, 2, 2, 2);
  buttonbar = new FXHorizontalFrame(vert, LAYOUT_FILL_X, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
  ok_button = new FXButton(buttonbar, getstring(9), NULL, this, ID_BUTTON_OK, FRAME_RAISED | FRAME_THICK, 0, 0, 0,
                           0, 2, 2, 2, 2);
  cancel_button = new FXButton(buttonbar, getstring(10), NULL, this, ID_BUTTON_CANCEL, FRAME_RAISED | FRAME_THICK,
                               0, 0, 0, 0, 2, 2, 2, 2);
}

TextEntryWindow::~TextEntryWindow() {}

long TextEntryWindow::on_show(FXObject*, FXSelector, void*) {
  // Runs on every map, so values set between showings are applied, and the whole text is selected
  // so that typing replaces it.
  setTitle(title);
  message_lab->setText(message);
  text_field->setText(default_text);
  text_field->selectAll();
  text_field->setFocus();
  return 1;
}

long TextEntryWindow::on_button_ok(FXObject*, FXSelector, void*) {
  handle(this, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), NULL);
  return 1;
}

long TextEntryWindow::on_button_cancel(FXObject*, FXSelector, void*) {
  // Cancel leaves the field as typed; the caller tells the outcome from execute()'s result.
  handle(this, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), NULL);
  return 1;
}
