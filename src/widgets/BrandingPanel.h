#ifndef VANTIS_BRANDING_PANEL_H
#define VANTIS_BRANDING_PANEL_H

#include <fx.h>
#include <FXPNGImage.h>

// The banner across the top of the main window: tiled background, logo, and
// the catalogue's disk and owner names before the maker's web address. A
// click offers to open the address in the browser.
class BrandingPanel : public FXFrame {
  FXDECLARE(BrandingPanel)

 protected:
  BrandingPanel() {}

 public:
  FXPNGImage* background_image = nullptr;
  FXPNGImage* logo_image = nullptr;
  FXFont* default_font = nullptr;
  FXString custom_text;
  FXString disk_name;
  FXString user_name;

  enum {
    ID_FIRST = FXFrame::ID_LAST,
    ID_HEADER,
    ID_LAST
  };

  BrandingPanel(FXComposite* parent, FXuint opts);
  virtual ~BrandingPanel();

  virtual void create();
  virtual FXint getDefaultWidth();
  virtual FXint getDefaultHeight();

  void set_disk_name(const FXString& text);
  void set_user_name(const FXString& text);
  void update_header();
  void set_custom_text(const FXString& text);
  // The line the banner shows: the owner line, if any, then the web address.
  FXString banner_line() const;

  long on_paint(FXObject*, FXSelector, void*);
  long on_click(FXObject*, FXSelector, void*);
};

#endif
