/*
 * The banner widget. The constructor makes the images and the font, and create() realises them
 * before the first paint. The disk and user names are stored separately, update_header joins them
 * into the custom text, and on_paint draws that text with the web address over the tiled
 * background. A left click asks first and then opens the address in the default browser.
 */
#include "widgets/BrandingPanel.h"

#include <string>

#include "debug.h"
#include "i18n/i18n.h"
#include "images.h"
#include "utils/env/DefaultBrowser.h"
#include "utils/env/XdgUtils.h"

// Routes paint events and left-button presses to the two handlers.
FXDEFMAP(BrandingPanel) BrandingPanelMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, BrandingPanel::on_paint),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, BrandingPanel::on_click),
};

FXIMPLEMENT(BrandingPanel, FXFrame, BrandingPanelMap, ARRAYNUMBER(BrandingPanelMap))

BrandingPanel::BrandingPanel(FXComposite* parent, FXuint opts)
    : FXFrame(parent, opts, 0, 0, 0, 0, 0, 0, 0, 0) {
  // IMAGE_KEEP keeps the decoded pixels on the client side after create().
  background_image = new FXPNGImage(getApp(), raw_background_image, IMAGE_KEEP);
  logo_image = new FXPNGImage(getApp(), raw_logo_image, IMAGE_KEEP | IMAGE_ALPHACOLOR);
  default_font = new FXFont(getApp(), "Tahoma", 8, FXFont::Normal, FXFont::Straight, FONTENCODING_DEFAULT,
                            FXFont::NonExpanded);
  // Enabled so that left-button presses reach on_click.
  enable();
  DBG_LOG("BrandingPanel ctor");
}

BrandingPanel::~BrandingPanel() {
  delete background_image;
  delete logo_image;
  delete default_font;
}

void BrandingPanel::create() {
  FXFrame::create();
  background_image->create();
  logo_image->create();
  default_font->create();
}

// Zero leaves the width to the layout; the height is fixed.
FXint BrandingPanel::getDefaultWidth() { return 0; }

FXint BrandingPanel::getDefaultHeight() { return 42; }

void BrandingPanel::set_disk_name(const FXString& text) { disk_name = text; }

void BrandingPanel::set_user_name(const FXString& text) { user_name = text; }

// Setting a name alone does not repaint. This joins both names with ", " when both are set, and
// set_custom_text asks for the repaint. With neither name the text is empty and only the address
// shows.
void BrandingPanel::update_header() {
  FXString text;
  if (!disk_name.empty()) {
    text.append(getstring(105));
    text.append(disk_name);
  }
  if (!user_name.empty()) {
    if (!text.empty()) text.append(", ");
    text.append(getstring(106));
    text.append(user_name);
  }
  set_custom_text(text);
}

void BrandingPanel::set_custom_text(const FXString& text) {
  custom_text = text;
  update();
}

FXString BrandingPanel::banner_line() const {
  if (custom_text.empty()) return FXString(VANTIS_WEB_ADDRESS);
  return custom_text + " -- " + VANTIS_WEB_ADDRESS;
}

long BrandingPanel::on_paint(FXObject*, FXSelector, void* ptr) {
  DBG_LOG("paint, target: %p this=%p", static_cast<void*>(getTarget()), static_cast<void*>(this));
  FXDCWindow dc(this, static_cast<FXEvent*>(ptr));
  const FXint w = getWidth();
  const FXint h = getHeight();
  const FXint tile = background_image->getWidth();
  // Draws tiles from index 0 through w / tile, one more than the whole tiles, so a partly visible
  // tile fills the right edge. An image of zero width draws nothing and avoids dividing by zero.
  for (FXint i = 0; tile > 0 && i <= w / tile; ++i) dc.drawImage(background_image, i * tile, 0);
  dc.drawImage(logo_image, 10, h / 2 - logo_image->getHeight() / 2);
  dc.setForeground(FXRGBA(255, 255, 255, 255));
  dc.setFont(default_font);
  FXString line = banner_line();
  FXint t = default_font->getTextHeight(line);
  // The text starts 10 pixels right of the logo, with its baseline about half a text height below
  // the middle so the line sits centred.
  dc.drawText(logo_image->getWidth() + 20, h / 2 + t / 2 - 1, line);
  return 1;
}

long BrandingPanel::on_click(FXObject*, FXSelector, void*) {
  // Cancelling the box leaves without opening anything.
  if (FXMessageBox::question(this, MBOX_OK_CANCEL, getstring(199), "%s", getstring(200)) != MBOX_CLICKED_OK)
    return 1;
  XdgUtils xdg;
  DefaultBrowser browser(xdg);
  if (!browser.invoke(VANTIS_WEB_ADDRESS))
    FXMessageBox::error(this, MBOX_OK, getstring(199), getstring(201), VANTIS_WEB_ADDRESS);
  return 1;
}
