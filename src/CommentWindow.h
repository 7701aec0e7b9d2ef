#ifndef VANTIS_COMMENT_WINDOW_H
#define VANTIS_COMMENT_WINDOW_H

#include <fx.h>

// Edits one entry's comment in a multi-line editor, which has the keyboard
// as soon as the dialog is shown. Built on its caller's stack and run with
// execute(), which returns non-zero for O&K; the text is then get_comment(),
// exactly as typed.
class CommentWindow : public FXDialogBox {
  FXDECLARE(CommentWindow)

 protected:
  CommentWindow() {}

 public:
  FXVerticalFrame* v = nullptr;
  FXHorizontalFrame* buttonbox = nullptr;
  FXText* text = nullptr;

  enum {
    ID_TEXT = FXDialogBox::ID_LAST,
    ID_BTN_OK,
    ID_BTN_CANCEL,
    ID_LAST
  };

  CommentWindow(FXWindow* owner, const FXString& comment);
  virtual ~CommentWindow();

  FXString get_comment() const { return text->getText(); }

  long on_show(FXObject*, FXSelector, void*);
  long on_btn_ok(FXObject*, FXSelector, void*);
  long on_btn_cancel(FXObject*, FXSelector, void*);
};

#endif
