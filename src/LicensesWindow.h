#ifndef VANTIS_LICENSES_WINDOW_H
#define VANTIS_LICENSES_WINDOW_H

#include <fx.h>

#include <cstddef>

// The licences of the libraries the program links, one tab each, in
// read-only word-wrapped views. The texts are set once, when the dialog is
// built; it is resizable. Built on its caller's stack and run with execute().
class LicensesWindow : public FXDialogBox {
  FXDECLARE(LicensesWindow)

 protected:
  LicensesWindow() {}

 public:
  FXVerticalFrame* main = nullptr;
  FXTabBook* tabs = nullptr;
  FXVerticalFrame* tab_fox = nullptr;
  FXText* license_fox = nullptr;
  FXVerticalFrame* tab_libpng = nullptr;
  FXText* license_libpng = nullptr;
  FXVerticalFrame* tab_zlib = nullptr;
  FXText* license_zlib = nullptr;
  FXVerticalFrame* tab_minixml = nullptr;
  FXText* license_minixml = nullptr;
  FXVerticalFrame* tab_libb64 = nullptr;
  FXText* license_libb64 = nullptr;
  FXVerticalFrame* tab_isal = nullptr;
  FXText* license_isal = nullptr;
  FXVerticalFrame* tab_libdeflate = nullptr;
  FXText* license_libdeflate = nullptr;
  FXHorizontalFrame* buttonbar = nullptr;
  FXButton* close_btn = nullptr;

  enum {
    ID_FIRST = FXDialogBox::ID_LAST,
    ID_TABS,
    ID_FOX_TEXT,
    ID_LIBPNG_TEXT,
    ID_ZLIB_TEXT,
    ID_MINIXML_TEXT,
    ID_LIBB64_TEXT,
    ID_ISAL_TEXT,
    ID_LIBDEFLATE_TEXT,
    ID_LAST
  };

  explicit LicensesWindow(FXWindow* owner);
  virtual ~LicensesWindow();

  // Makes the len bytes at data the whole content of text; no terminator is
  // needed and none is added. False, and text unchanged, only for a length
  // beyond what the view can address.
  static bool populate_license(const unsigned char* data, size_t len, FXText* text);

 private:
  FXText* add_text_view(FXComposite* page, FXSelector id, const unsigned char* data, size_t len);
};

#endif
