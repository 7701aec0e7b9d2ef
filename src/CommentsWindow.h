#ifndef VANTIS_COMMENTS_WINDOW_H
#define VANTIS_COMMENTS_WINDOW_H

#include <fx.h>

class CustomFXTreeList;

// Shows every comment of a catalogue, one "path: comment" line each, in a
// text widget whose own selection and copy key copy it. The listing is
// built once, when the window is made; edits in the widget change nothing.
class CommentsWindow : public FXDialogBox {
  FXDECLARE(CommentsWindow)

 protected:
  CommentsWindow() {}

 public:
  FXVerticalFrame* v = nullptr;
  FXHorizontalFrame* button_box = nullptr;
  FXText* list = nullptr;
  CustomFXTreeList* p_tree = nullptr;
  FXString buf;

  enum {
    ID_BTN_OK = FXDialogBox::ID_LAST,
    ID_BTN_CANCEL,
    ID_LIST,
    ID_LAST
  };

  CommentsWindow(FXWindow* owner, CustomFXTreeList* tree);
  virtual ~CommentsWindow();

  long on_close_button(FXObject*, FXSelector, void*);

 private:
  void init_list();
};

#endif
