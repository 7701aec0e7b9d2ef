#ifndef VANTIS_GALLERY_PANEL_H
#define VANTIS_GALLERY_PANEL_H

#include <fx.h>
#include <FXPNGImage.h>

#include <vector>

#include "widgets/GalleryFade.h"

// Cross-fades endlessly through its pictures, stamps the watermark into the
// lower right corner of every frame and prints the version in the lower left.
//
// Every picture must have the size of the first, keep its client-side pixels
// (IMAGE_KEEP) and be created before it is added; the watermark must keep its
// pixels and fit inside a picture with 10 pixels to spare on the right and at
// the bottom. The panel owns the pictures, the watermark, the frame buffer and
// its font, and deletes them when it is destroyed. From construction on, a
// timer asks for a frame every 40 ms until the panel is unmapped or
// destroyed; every paint, whatever caused it, moves the fade on by one step.
// GUI thread only.
class GalleryPanel : public FXFrame {
  FXDECLARE(GalleryPanel)

 protected:
  GalleryPanel() {}

 public:
  FXImage* backbuffer = nullptr;
  std::vector<FXPNGImage*> images;
  FXPNGImage* watermark = nullptr;
  GalleryFade fade;
  FXFont* normal_font = nullptr;

  enum {
    ID_FIRST = FXFrame::ID_LAST,
    ID_ANIMATION,
    ID_LAST
  };

  static constexpr int kFirstTickMs = 100;
  static constexpr int kTickMs = 40;
  static constexpr int kWatermarkWeight = 75;
  static constexpr int kWatermarkMargin = 10;

  explicit GalleryPanel(FXComposite* parent);
  virtual ~GalleryPanel();

  void add_image(FXPNGImage* image);
  void add_watermark(FXPNGImage* image);

  virtual FXint getDefaultWidth();
  virtual FXint getDefaultHeight();

  // Composes the frame now due into the backbuffer's pixels and moves the
  // fade on past it. Needs at least one picture.
  void compose_frame();

  long on_paint(FXObject*, FXSelector, void*);
  long on_animation(FXObject*, FXSelector, void*);
  long on_unmap(FXObject*, FXSelector, void*);
};

#endif
