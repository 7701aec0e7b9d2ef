#ifndef VANTIS_MESSAGE_EDITOR_WINDOW_H
#define VANTIS_MESSAGE_EDITOR_WINDOW_H

#include <fx.h>

// An editor for a text of several lines (a catalogue's welcome message): a
// word-wrapping text area holding the proposed text and the buttons O&K and
// Atšaukti. Built on its caller's stack and run with execute(), which
// returns non-zero when O&K was pressed. Line breaks are line feeds.
class MessageEditorWindow : public FXDialogBox {
  FXDECLARE(MessageEditorWindow)

 protected:
  MessageEditorWindow() {}

 public:
  FXString title;
  FXString default_text;
  FXVerticalFrame* vert = nullptr;
  FXText* editor = nullptr;
  FXHorizontalFrame* buttonbar = nullptr;
  FXButton* ok_button = nullptr;
  FXButton* cancel_button = nullptr;

  enum {
    ID_EDITOR = FXDialogBox::ID_LAST,
    ID_BUTTON_OK,
    ID_BUTTON_CANCEL,
    ID_LAST
  };

  explicit MessageEditorWindow(FXWindow* owner);
  virtual ~MessageEditorWindow();

  // Each takes effect when the dialog is shown.
  void set_title(const FXString& text) { title = text; }
  void set_default_text(const FXString& text) { default_text = text; }

  FXString get_text() const { return editor->getText(); }

  long on_show(FXObject*, FXSelector, void*);
  long on_button_ok(FXObject*, FXSelector, void*);
  long on_button_cancel(FXObject*, FXSelector, void*);
};

#endif
