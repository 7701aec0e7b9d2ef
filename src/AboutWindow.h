#ifndef VANTIS_ABOUT_WINDOW_H
#define VANTIS_ABOUT_WINDOW_H

#include <fx.h>

class GalleryPanel;

// The About dialog: the picture gallery, the maker's line and web address,
// and the buttons that open the licences and close the dialog. Built on its
// caller's stack and run with execute(); it keeps nothing once destroyed.
class AboutWindow : public FXDialogBox {
  FXDECLARE(AboutWindow)

 protected:
  AboutWindow() {}

 public:
  FXVerticalFrame* main_horiz = nullptr;
  FXLabel* lab_dummy = nullptr;
  FXLabel* lab_dummy2 = nullptr;
  FXHorizontalFrame* button_bar = nullptr;
  FXHorizontalFrame* button_bar_filler = nullptr;
  FXButton* btn_licenses = nullptr;
  FXButton* btn_close = nullptr;
  GalleryPanel* panel_gallery = nullptr;

  enum {
    ID_FIRST = FXDialogBox::ID_LAST,
    ID_CLOSE_BTN,
    ID_LICENSES_BTN,
    ID_LAST
  };

  explicit AboutWindow(FXWindow* owner);
  virtual ~AboutWindow();

  long on_close_btn(FXObject*, FXSelector, void*);
  long on_licenses_btn(FXObject*, FXSelector, void*);
};

#endif
