/*
 * Shows a tabbed dialog with one page per linked library. Each page holds a read-only,
 * word-wrapped view whose text comes from an embedded byte array, and libpng's and FOX's pages
 * have a centred notice above it. The views are built and filled once, in the constructor, through
 * add_text_view and populate_license. A close button at the right accepts the dialog.
 */
#include "LicensesWindow.h"

#include <png.h>

#include <limits>

#include "i18n/i18n.h"
#include "license_texts.h"

FXIMPLEMENT(LicensesWindow, FXDialogBox, NULL, 0)

namespace {

// FXTabBook pairs each tab item with the child added after it, so the item and its frame must be
// created in this order.
FXVerticalFrame* add_page(FXTabBook* tabs, const char* title, FXuint extra_opts) {
  new FXTabItem(tabs, title, NULL, TAB_TOP_NORMAL, 0, 0, 0, 0, 2, 2, 2, 2);
  return new FXVerticalFrame(tabs, FRAME_RAISED | FRAME_THICK | extra_opts, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
}

FXLabel* add_notice(FXComposite* page, const FXString& text) {
  return new FXLabel(page, text, NULL, JUSTIFY_CENTER_X | LAYOUT_FILL_X, 0, 0, 0, 0, 2, 2, 2, 2);
}

}  // namespace

LicensesWindow::LicensesWindow(FXWindow* owner)
    : FXDialogBox(owner, getstring(115), DECOR_ALL, 0, 0, 520, 400, 10, 10, 10, 10, 4, 4) {
  main = new FXVerticalFrame(this, LAYOUT_FILL, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
  tabs = new FXTabBook(main, this, ID_TABS, TABBOOK_NORMAL | LAYOUT_FILL, 0, 0, 0, 0, 4, 4, 4, 4);

  tab_fox = add_page(tabs, "FOX Toolkit", LAYOUT_FILL);
  add_notice(tab_fox, "\nThis software uses the FOX Toolkit Library\n(http://www.fox-toolkit.org).\n");
  license_fox = add_text_view(tab_fox, ID_FOX_TEXT, fox_license_gz, sizeof fox_license_gz);

  tab_libpng = add_page(tabs, "libpng", 0);
  add_notice(tab_libpng, png_get_copyright(NULL));
  license_libpng = add_text_view(tab_libpng, ID_LIBPNG_TEXT, libpng_license_gz, sizeof libpng_license_gz);

  tab_zlib = add_page(tabs, "zlib", 0);
  license_zlib = add_text_view(tab_zlib, ID_ZLIB_TEXT, zlib_license_gz, sizeof zlib_license_gz);

  tab_minixml = add_page(tabs, "Mini-XML", 0);
  license_minixml = add_text_view(tab_minixml, ID_MINIXML_TEXT, minixml_license_gz, sizeof minixml_license_gz);

  tab_libb64 = add_page(tabs, "libb64", 0);
  license_libb64 = add_text_view(tab_libb64, ID_LIBB64_TEXT, libb64_license_gz, sizeof libb64_license_gz);

  tab_isal = add_page(tabs, "ISA-L", 0);
  license_isal = add_text_view(tab_isal, ID_ISAL_TEXT, isal_license_gz, sizeof isal_license_gz);

  tab_libdeflate = add_page(tabs, "libdeflate", 0);
  license_libdeflate =
      add_text_view(tab_libdeflate, ID_LIBDEFLATE_TEXT, libdeflate_license_gz, sizeof libdeflate_license_gz);

  buttonbar = new FXHorizontalFrame(main, LAYOUT_FILL_X, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
  // An empty frame that fills the width pushes the close button to the right.
  new FXHorizontalFrame(buttonbar, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  // The close button sends ID_ACCEPT, which ends execute().
  close_btn = new FXButton(buttonbar, getstring(12), NULL, this, FXDialogBox::ID_ACCEPT, FRAME_RAISED | FRAME_THICK,
                           0, 0, 0, 0, 2, 2, 2, 2);
}

LicensesWindow::~LicensesWindow() {}

FXText* LicensesWindow::add_text_view(FXComposite* page, FXSelector id, const unsigned char* data, size_t len) {
  FXHorizontalFrame* frame =
      new FXHorizontalFrame(page, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  FXText* text = new FXText(frame, this, id, TEXT_READONLY | TEXT_WORDWRAP | LAYOUT_FILL, 0, 0, 0, 0, 3, 3, 2, 2);
  populate_license(data, len, text);
  return text;
}

bool LicensesWindow::populate_license(const unsigned char* data, size_t len, FXText* text) {
  // FXText takes an FXint length, so a larger size is refused before the cast could wrap it.
  if (len > static_cast<size_t>(std::numeric_limits<FXint>::max())) return false;
  // FALSE asks the view not to notify its target of the change.
  text->setText(reinterpret_cast<const FXchar*>(data), static_cast<FXint>(len), FALSE);
  return true;
}
