/*
 * Paints a cross-fade of its pictures into one backbuffer image. Each paint blends the current and
 * next picture at GalleryFade's weight, stamps the watermark at kWatermarkWeight, advances the
 * fade, and draws the buffer, two outlines and the label. A one-shot timeout, armed again on every
 * tick, calls update() to ask for the next paint; unmapping or destruction removes it.
 */
#include "widgets/GalleryPanel.h"

#include <cstring>

#include "debug.h"
#include "widgets/image_blend.h"

FXDEFMAP(GalleryPanel) GalleryPanelMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, GalleryPanel::on_paint),
    FXMAPFUNC(SEL_TIMEOUT, GalleryPanel::ID_ANIMATION, GalleryPanel::on_animation),
    FXMAPFUNC(SEL_UNMAP, 0, GalleryPanel::on_unmap),
};

FXIMPLEMENT(GalleryPanel, FXFrame, GalleryPanelMap, ARRAYNUMBER(GalleryPanelMap))

GalleryPanel::GalleryPanel(FXComposite* parent) : FXFrame(parent, FRAME_NONE, 0, 0, 400, 300, 2, 2, 2, 2) {
  FXFontDesc desc;
  getApp()->getNormalFont()->getFontDesc(desc);
  // A face the system lacks is matched to the nearest one it has.
  std::strncpy(desc.face, "Tahoma", sizeof desc.face - 1);
  // strncpy leaves no terminator when the name fills the buffer, so the last byte is set here.
  desc.face[sizeof desc.face - 1] = '\0';
  normal_font = new FXFont(getApp(), desc);
  normal_font->create();
  getApp()->addTimeout(this, ID_ANIMATION, kFirstTickMs);
}

GalleryPanel::~GalleryPanel() {
  getApp()->removeTimeout(this, ID_ANIMATION);
  for (FXPNGImage* image : images) delete image;
  delete watermark;
  delete backbuffer;
  delete normal_font;
}

void GalleryPanel::add_image(FXPNGImage* image) {
  images.push_back(image);
  if (images.size() == 1) {
    // Created only for the first picture and at its size, which every later picture must share.
    backbuffer = new FXImage(getApp(), NULL, IMAGE_KEEP | IMAGE_OWNED, getDefaultWidth(), getDefaultHeight());
    backbuffer->fill(0x0AFFFFFF);
    backbuffer->create();
  }
  DBG_ASSERT(image->getWidth() == images[0]->getWidth() && image->getHeight() == images[0]->getHeight());
}

void GalleryPanel::add_watermark(FXPNGImage* image) {
  // A second watermark replaces the first, which is deleted.
  delete watermark;
  watermark = image;
}

FXint GalleryPanel::getDefaultWidth() { return images.empty() ? 0 : images[0]->getWidth(); }

FXint GalleryPanel::getDefaultHeight() { return images.empty() ? 0 : images[0]->getHeight(); }

void GalleryPanel::compose_frame() {
  const int count = static_cast<int>(images.size());
  FXPNGImage* current = images[fade.image_pos];
  FXPNGImage* next = images[fade.next_image(count)];
  const int w = current->getWidth();
  const int h = current->getHeight();
  FXColor* frame = backbuffer->getData();
  copy_image_alpha(frame, current->getData(), next->getData(), fade.weight(), w, h, 0, 0, 0, 0, w, 0, 0, w);
  if (watermark) {
    const int ww = watermark->getWidth();
    const int wh = watermark->getHeight();
    // Puts the watermark in the lower right corner with kWatermarkMargin to spare: a 400x300
    // picture and a 100x40 watermark give x 290 and y 250. A watermark that would pass the left or
    // top edge is skipped.
    const int x = w - ww - kWatermarkMargin;
    const int y = h - wh - kWatermarkMargin;
    if (x >= 0 && y >= 0)
      copy_image_alpha(frame, watermark->getData(), frame, kWatermarkWeight, ww, wh, 0, 0, x, y, w, x, y, w);
  }
  // Advanced here, so every paint moves the fade on, not only the paints the timer asks for.
  fade.advance(count);
}

//
// Drawing
//

long GalleryPanel::on_paint(FXObject*, FXSelector, void* ptr) {
  FXDCWindow dc(this, static_cast<FXEvent*>(ptr));
  if (images.empty()) return 1;
  // Taken before compose_frame, which may move image_pos on.
  const int h = images[fade.image_pos]->getHeight();
  compose_frame();
  backbuffer->render();
  dc.drawImage(backbuffer, 0, 0);
  dc.setForeground(FXRGBA(255, 255, 255, 255));
  dc.drawRectangle(-1, -1, getWidth(), getHeight());
  dc.setForeground(FXRGBA(0, 0, 0, 255));
  dc.drawRectangle(0, 0, getWidth(), getHeight());
  dc.setFont(normal_font);
  dc.drawText(10, h - 10, "1.0", 3);
  return 1;
}

//
// Animation
//

long GalleryPanel::on_animation(FXObject*, FXSelector, void*) {
  update();
  // Timeouts fire once, so each tick arms the next.
  getApp()->addTimeout(this, ID_ANIMATION, kTickMs);
  return 1;
}

long GalleryPanel::on_unmap(FXObject* sender, FXSelector sel, void* ptr) {
  getApp()->removeTimeout(this, ID_ANIMATION);
  FXFrame::onUnmap(sender, sel, ptr);
  return 1;
}
