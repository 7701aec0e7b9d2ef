#ifndef VANTIS_SELECT_MASK_EDITOR_WINDOW_H
#define VANTIS_SELECT_MASK_EDITOR_WINDOW_H

#include <fx.h>

// Asks for the pattern of a selection by mask and its type: a file-name
// mask (the first option, chosen when the dialog is made) or a regular
// expression. Built on its caller's stack and run with execute(), which
// returns non-zero for O&K. Each time it is shown the field holds the
// pattern of the last O&K, all selected, so a rejected pattern can be
// corrected; the chosen type stays as it was.
class SelectMaskEditorWindow : public FXDialogBox {
  FXDECLARE(SelectMaskEditorWindow)

 protected:
  SelectMaskEditorWindow() {}

 public:
  FXString cur_mask;
  FXLabel* lab_title = nullptr;
  FXLabel* lab_descr = nullptr;
  FXTextField* txt_mask = nullptr;
  FXPopup* pop_type = nullptr;
  FXLabel* optm_label = nullptr;
  FXHorizontalFrame* optm_frame = nullptr;
  FXOptionMenu* optm_type = nullptr;
  FXVerticalFrame* vert = nullptr;
  FXHorizontalFrame* buttonbox = nullptr;
  FXButton* btn_ok = nullptr;
  FXButton* btn_cancel = nullptr;

  enum {
    ID_MASK = FXDialogBox::ID_LAST,
    ID_BTN_OK,
    ID_BTN_CANCEL,
    ID_RADIO_REGEXP,
    ID_RADIO_MASK,
    ID_LAST
  };

  explicit SelectMaskEditorWindow(FXWindow* owner);
  virtual ~SelectMaskEditorWindow();

  // 1 for the file-name mask, 0 for the regular expression.
  int get_selected_type() const;
  const FXString& get_mask() const { return cur_mask; }

  long on_show(FXObject*, FXSelector, void*);
  long on_btn_ok(FXObject*, FXSelector, void*);
  long on_btn_cancel(FXObject*, FXSelector, void*);
  long on_type_chosen(FXObject*, FXSelector, void*);
};

#endif
