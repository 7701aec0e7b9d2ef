/*
 * Implements the mask-selection dialog. The constructor lays out a pattern field, a two-entry type
 * menu, a description label and the O&K and cancel buttons, all sending their commands to the
 * dialog itself. Each time the dialog is mapped, the field is refilled from cur_mask. O&K stores
 * the field's text into cur_mask before accepting, while cancel empties cur_mask before
 * cancelling, so the next showing after a cancel starts blank. Choosing a type only swaps the
 * description text; the type itself is read back from the option menu by get_selected_type().
 */
#include "SelectMaskEditorWindow.h"

#include "i18n/i18n.h"

FXDEFMAP(SelectMaskEditorWindow) SelectMaskEditorWindowMap[] = {
    FXMAPFUNC(SEL_MAP, 0, SelectMaskEditorWindow::on_show),
    FXMAPFUNC(SEL_COMMAND, SelectMaskEditorWindow::ID_BTN_OK, SelectMaskEditorWindow::on_btn_ok),
    FXMAPFUNC(SEL_COMMAND, SelectMaskEditorWindow::ID_BTN_CANCEL, SelectMaskEditorWindow::on_btn_cancel),
    FXMAPFUNC(SEL_COMMAND, SelectMaskEditorWindow::ID_RADIO_MASK, SelectMaskEditorWindow::on_type_chosen),
    FXMAPFUNC(SEL_COMMAND, SelectMaskEditorWindow::ID_RADIO_REGEXP, SelectMaskEditorWindow::on_type_chosen),
};

FXIMPLEMENT(SelectMaskEditorWindow, FXDialogBox, SelectMaskEditorWindowMap, ARRAYNUMBER(SelectMaskEditorWindowMap))

SelectMaskEditorWindow::SelectMaskEditorWindow(FXWindow* owner)
    : FXDialogBox(owner, getstring(95), DECOR_ALL, 0, 0, 0, 0, 10, 10, 10, 10, 4, 4) {
  vert = new FXVerticalFrame(this, LAYOUT_FILL, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
  lab_title = new FXLabel(vert, getstring(94), NULL, LABEL_NORMAL | JUSTIFY_LEFT | LAYOUT_FILL_X);
  txt_mask = new FXTextField(vert, 30, this, ID_MASK, TEXTFIELD_NORMAL | FRAME_SUNKEN | JUSTIFY_LEFT | LAYOUT_FILL_X);
  optm_frame = new FXHorizontalFrame(vert, LAYOUT_FILL_X);
  optm_label = new FXLabel(optm_frame, getstring(96), NULL, LABEL_NORMAL | LAYOUT_CENTER_Y);
  pop_type = new FXPopup(this);
  new FXOption(pop_type, getstring(97), NULL, this, ID_RADIO_MASK, JUSTIFY_HZ_APART | ICON_AFTER_TEXT);
  new FXOption(pop_type, getstring(98), NULL, this, ID_RADIO_REGEXP, JUSTIFY_HZ_APART | ICON_AFTER_TEXT);
  optm_type = new FXOptionMenu(optm_frame, pop_type,
                               LAYOUT_TOP | FRAME_RAISED | FRAME_THICK | JUSTIFY_HZ_APART | ICON_AFTER_TEXT);
  // Entry 0 is the mask option, which matches the description set just below (string 99);
  // get_selected_type() turns index 0 into 1.
  optm_type->setCurrentNo(0);
  lab_descr = new FXLabel(vert, getstring(99), NULL, LABEL_NORMAL | JUSTIFY_LEFT | JUSTIFY_TOP | LAYOUT_FILL);
  buttonbox = new FXHorizontalFrame(vert, LAYOUT_FILL_X);
  btn_ok = new FXButton(buttonbox, getstring(9), NULL, this, ID_BTN_OK, FRAME_RAISED | FRAME_THICK, 0, 0, 0, 0, 2, 2,
                        2, 2);
  btn_cancel = new FXButton(buttonbox, getstring(10), NULL, this, ID_BTN_CANCEL, FRAME_RAISED | FRAME_THICK, 0, 0,
                            0, 0, 2, 2, 2, 2);
}

// The popup is a top-level window of its own: its owner does not delete it.
SelectMaskEditorWindow::~SelectMaskEditorWindow() { delete pop_type; }

// Inverts the menu index: entry 0 (mask) gives 1, and entry 1 (regular expression) gives 0.
int SelectMaskEditorWindow::get_selected_type() const { return optm_type->getCurrentNo() == 0 ? 1 : 0; }

long SelectMaskEditorWindow::on_show(FXObject*, FXSelector, void*) {
  txt_mask->setText(cur_mask);
  txt_mask->selectAll();
  txt_mask->setFocus();
  return 1;
}

long SelectMaskEditorWindow::on_btn_ok(FXObject*, FXSelector, void*) {
  cur_mask = txt_mask->getText();
  // cur_mask is stored first, so get_mask() holds the typed text once execute() returns to the
  // caller.
  handle(this, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), NULL);
  return 1;
}

long SelectMaskEditorWindow::on_btn_cancel(FXObject*, FXSelector, void*) {
  // Clearing cur_mask makes get_mask() empty after a cancel and leaves the field blank the next
  // time the dialog is mapped.
  cur_mask = FXString();
  handle(this, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), NULL);
  return 1;
}

long SelectMaskEditorWindow::on_type_chosen(FXObject*, FXSelector sel, void*) {
  // Both options share this handler, and the sender's id picks the text: the mask option shows
  // string 99, the regular-expression option string 100.
  lab_descr->setText(getstring(FXSELID(sel) == ID_RADIO_MASK ? 99 : 100));
  return 1;
}
