#ifndef VANTIS_OWNER_DATA_WINDOW_H
#define VANTIS_OWNER_DATA_WINDOW_H

#include <fx.h>

#include "branding.h"

// The form for a catalogue's owner data: the owner's name and the disk on
// one line each, the contact data and further information on several lines
// each, and the buttons O&K and Atšaukti. Built on its caller's stack and
// run with execute(), which returns non-zero when O&K was pressed.
class OwnerDataWindow : public FXDialogBox {
  FXDECLARE(OwnerDataWindow)

 protected:
  OwnerDataWindow() {}

 public:
  FXString title;
  BrandingTexts default_texts;
  FXVerticalFrame* vert = nullptr;
  FXTextField* user_field = nullptr;
  FXTextField* disk_field = nullptr;
  FXText* contact_text = nullptr;
  FXText* comments_text = nullptr;
  FXHorizontalFrame* buttonbar = nullptr;
  FXButton* ok_button = nullptr;
  FXButton* cancel_button = nullptr;

  enum {
    ID_FIELD = FXDialogBox::ID_LAST,
    ID_BUTTON_OK,
    ID_BUTTON_CANCEL,
    ID_LAST
  };

  explicit OwnerDataWindow(FXWindow* owner);
  virtual ~OwnerDataWindow();

  // Each takes effect when the dialog is shown; of the texts only user,
  // disk, contact and comments are used.
  void set_title(const FXString& text) { title = text; }
  void set_default_texts(const BrandingTexts& texts) { default_texts = texts; }

  // Puts what the form holds into user, disk, contact and comments of texts;
  // the other texts are left as they are.
  void get_texts(BrandingTexts& texts) const;

  long on_show(FXObject*, FXSelector, void*);
  long on_button_ok(FXObject*, FXSelector, void*);
  long on_button_cancel(FXObject*, FXSelector, void*);
};

#endif
