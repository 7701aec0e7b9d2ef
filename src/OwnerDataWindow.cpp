/*
 * Builds and runs the owner-data form. The constructor lays out two one-line fields and two
 * word-wrapping text areas, each under its label, above a bar with the two buttons. The caller
 * sets title and default_texts before execute(), and on_show copies them into the widgets whenever
 * the dialog is mapped, so a reused dialog drops the edits of its previous run. Once execute() has
 * returned, get_texts reads the four widgets back. The buttons turn their commands into the
 * dialog's own accept and cancel, and these end execute().
 */
#include "OwnerDataWindow.h"

#include "i18n/i18n.h"

// Mapping the dialog fills the form; the two buttons' commands go to their handlers.
FXDEFMAP(OwnerDataWindow) OwnerDataWindowMap[] = {
    FXMAPFUNC(SEL_MAP, 0, OwnerDataWindow::on_show),
    FXMAPFUNC(SEL_COMMAND, OwnerDataWindow::ID_BUTTON_OK, OwnerDataWindow::on_button_ok),
    FXMAPFUNC(SEL_COMMAND, OwnerDataWindow::ID_BUTTON_CANCEL, OwnerDataWindow::on_button_cancel),
};

FXIMPLEMENT(OwnerDataWindow, FXDialogBox, OwnerDataWindowMap, ARRAYNUMBER(OwnerDataWindowMap))

namespace {
const FXuint LABEL_OPTS = LABEL_NORMAL | JUSTIFY_LEFT | LAYOUT_FILL_X;

// Adds a label and under it a field about 40 columns wide that fills the width. Returns the field
// so the constructor can keep it.
FXTextField* line_field(FXComposite* parent, const char* label, FXObject* target, FXSelector id) {
  new FXLabel(parent, label, NULL, LABEL_OPTS, 0, 0, 0, 0, 2, 2, 2, 0);
  return new FXTextField(parent, 40, target, id, TEXTFIELD_NORMAL | FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X, 0,
                         0, 0, 0, 2, 2, 2, 2);
}

// Adds a label and a sunken frame holding a word-wrapping text area that starts rows lines tall.
// The frame draws the border, and LAYOUT_FILL lets both grow with the dialog.
FXText* lines_field(FXComposite* parent, const char* label, FXObject* target, FXSelector id, int rows) {
  new FXLabel(parent, label, NULL, LABEL_OPTS, 0, 0, 0, 0, 2, 2, 2, 0);
  FXHorizontalFrame* sunken = new FXHorizontalFrame(parent, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL, 0, 0, 0, 0,
                                                     0, 0, 0, 0, 0, 0);
  FXText* text = new FXText(sunken, target, id, TEXT_WORDWRAP | LAYOUT_FILL, 0, 0, 0, 0, 2, 2, 2, 2);
  text->setVisibleRows(rows);
  return text;
}
}  // namespace

// A height of 0 lets the layout derive the height from the fields' rows. All four fields send
// ID_FIELD, which the map leaves unhandled, so their text is only read through get_texts.
OwnerDataWindow::OwnerDataWindow(FXWindow* owner)
    : FXDialogBox(owner, "", DECOR_ALL, 0, 0, 460, 0, 10, 10, 10, 10, 4, 4) {
  vert = new FXVerticalFrame(this, LAYOUT_FILL, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
  user_field = line_field(vert, getstring(89), this, ID_FIELD);
  disk_field = line_field(vert, getstring(90), this, ID_FIELD);
  contact_text = lines_field(vert, getstring(91), this, ID_FIELD, 3);
  comments_text = lines_field(vert, getstring(92), this, ID_FIELD, 4);
  buttonbar = new FXHorizontalFrame(vert, LAYOUT_FILL_X, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
  ok_button = new FXButton(buttonbar, getstring(9), NULL, this, ID_BUTTON_OK, FRAME_RAISED | FRAME_THICK, 0, 0, 0,
                           0, 2, 2, 2, 2);
  cancel_button = new FXButton(buttonbar, getstring(10), NULL, this, ID_BUTTON_CANCEL, FRAME_RAISED | FRAME_THICK,
                               0, 0, 0, 0, 2, 2, 2, 2);
}

OwnerDataWindow::~OwnerDataWindow() {}

void OwnerDataWindow::get_texts(BrandingTexts& texts) const {
  texts.user = user_field->getText();
  texts.disk = disk_field->getText();
  texts.contact = contact_text->getText();
  texts.comments = comments_text->getText();
}

// Runs on every map, so each showing starts again from default_texts. The name field gets the
// focus with its text selected, ready to be typed over.
long OwnerDataWindow::on_show(FXObject*, FXSelector, void*) {
  setTitle(title);
  user_field->setText(default_texts.user);
  disk_field->setText(default_texts.disk);
  contact_text->setText(default_texts.contact);
  comments_text->setText(default_texts.comments);
  user_field->selectAll();
  user_field->setFocus();
  return 1;
}

// ID_ACCEPT ends execute() with a non-zero result.
long OwnerDataWindow::on_button_ok(FXObject*, FXSelector, void*) {
  handle(this, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), NULL);
  return 1;
}

// ID_CANCEL ends execute() with zero and leaves the widgets' texts as they are.
long OwnerDataWindow::on_button_cancel(FXObject*, FXSelector, void*) {
  handle(this, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), NULL);
  return 1;
}
