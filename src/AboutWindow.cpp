/*
 * Builds the About dialog: a vertical frame holding the gallery panel, two centred labels and a
 * button bar whose filling frame pushes the two buttons to its right end. The constructor loads
 * seven embedded PNG pictures into the gallery and then adds the logo as a watermark. The close
 * button sends the dialog its own accept command, which ends execute(). The licences button runs a
 * licences dialog modally, so that dialog exists only while the handler runs.
 */
#include "AboutWindow.h"

#include <FXPNGImage.h>

#include "LicensesWindow.h"
#include "i18n/i18n.h"
#include "images.h"
#include "widgets/GalleryPanel.h"

FXDEFMAP(AboutWindow) AboutWindowMap[] = {
    FXMAPFUNC(SEL_COMMAND, AboutWindow::ID_CLOSE_BTN, AboutWindow::on_close_btn),
    FXMAPFUNC(SEL_COMMAND, AboutWindow::ID_LICENSES_BTN, AboutWindow::on_licenses_btn),
};

FXIMPLEMENT(AboutWindow, FXDialogBox, AboutWindowMap, ARRAYNUMBER(AboutWindowMap))

namespace {

// The panel reads the pictures' pixels on every frame, so they keep them.
constexpr FXuint kGalleryImageOpts = IMAGE_KEEP | IMAGE_OWNED | IMAGE_SHMI | IMAGE_SHMP;

}  // namespace

AboutWindow::AboutWindow(FXWindow* owner)
    : FXDialogBox(owner, getstring(110), DECOR_TITLE | DECOR_CLOSE | DECOR_MENU | DECOR_BORDER, 0, 0, 0, 0, 10, 10,
                  10, 10, 4, 4) {
  main_horiz = new FXVerticalFrame(this, LAYOUT_CENTER_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
  panel_gallery = new GalleryPanel(main_horiz);
  lab_dummy = new FXLabel(main_horiz, getstring(5), NULL, JUSTIFY_CENTER_X | LAYOUT_FILL_X, 0, 0, 0, 0, 2, 2, 2, 2);
  lab_dummy2 =
      new FXLabel(main_horiz, VANTIS_WEB_ADDRESS, NULL, JUSTIFY_CENTER_X | LAYOUT_FILL_X, 0, 0, 0, 0, 2, 2, 2, 2);
  button_bar = new FXHorizontalFrame(main_horiz, LAYOUT_FILL_X, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
  button_bar_filler = new FXHorizontalFrame(button_bar, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  btn_licenses = new FXButton(button_bar, getstring(114), NULL, this, ID_LICENSES_BTN, FRAME_RAISED | FRAME_THICK,
                              0, 0, 0, 0, 2, 2, 2, 2);
  btn_close = new FXButton(button_bar, getstring(109), NULL, this, ID_CLOSE_BTN, FRAME_RAISED | FRAME_THICK, 0, 0,
                           0, 0, 2, 2, 2, 2);

  const unsigned char* photographs[] = {img_1, img_2, img_3, img_4, img_5, img_6, img_7};
  for (const unsigned char* data : photographs) {
    FXPNGImage* image = new FXPNGImage(getApp(), data, kGalleryImageOpts);
    // Each picture is created on the display before the panel gets it; the watermark below is
    // handed over without a create() here.
    image->create();
    panel_gallery->add_image(image);
  }
  panel_gallery->add_watermark(new FXPNGImage(getApp(), raw_logo_image, kGalleryImageOpts));
}

AboutWindow::~AboutWindow() {}

long AboutWindow::on_close_btn(FXObject*, FXSelector, void*) {
  // Going through ID_ACCEPT rather than hiding the window makes execute() return just as the
  // dialog's own accept would.
  handle(this, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), NULL);
  return 1;
}

long AboutWindow::on_licenses_btn(FXObject*, FXSelector, void*) {
  // The licences dialog lives on this handler's stack: execute() blocks until it closes, and it is
  // destroyed when the handler returns.
  LicensesWindow licenses(this);
  licenses.execute(PLACEMENT_OWNER);
  return 1;
}
