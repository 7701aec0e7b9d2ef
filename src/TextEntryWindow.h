#ifndef VANTIS_TEXT_ENTRY_WINDOW_H
#define VANTIS_TEXT_ENTRY_WINDOW_H

#include <fx.h>

// A small prompt for one line of text: a message, an input field holding a
// proposed text, and the buttons O&K and Atšaukti. Built on its caller's
// stack and run with execute(), which returns non-zero when O&K was pressed.
class TextEntryWindow : public FXDialogBox {
  FXDECLARE(TextEntryWindow)

 protected:
  TextEntryWindow() {}

 public:
  FXString title;
  FXString message;
  FXString default_text;
  FXVerticalFrame* vert = nullptr;
  FXLabel* message_lab = nullptr;
  FXTextField* text_field = nullptr;
  FXHorizontalFrame* buttonbar = nullptr;
  FXButton* ok_button = nullptr;
  FXButton* cancel_button = nullptr;

  enum {
    ID_LTEXT = FXDialogBox::ID_LAST,
    ID_BUTTON_OK,
    ID_BUTTON_CANCEL,
    ID_LAST
  };

  explicit TextEntryWindow(FXWindow* owner);
  virtual ~TextEntryWindow();

  // Each takes effect when the dialog is shown.
  void set_title(const FXString& text) { title = text; }
  void set_message(const FXString& text) { message = text; }
  void set_default_text(const FXString& text) { default_text = text; }

  FXString get_text() const { return text_field->getText(); }

  long on_show(FXObject*, FXSelector, void*);
  long on_button_ok(FXObject*, FXSelector, void*);
  long on_button_cancel(FXObject*, FXSelector, void*);
};

#endif
