#ifndef VANTIS_GRAPHICS_PROVIDER_H
#define VANTIS_GRAPHICS_PROVIDER_H

#include <fx.h>

// Hands the main window the picture data of its title-bar icon, so that the
// window does not depend on which built-in picture that is.
class GraphicsProvider {
 public:
  GraphicsProvider();
  virtual ~GraphicsProvider();

  // The complete ICO file of the window icon. The bytes are static and live
  // as long as the program: never free them.
  const FXuchar* get_window_icon() const;

  // The window builds its own FXICOIcon from get_window_icon(); this stays null.
  FXIcon* window_icon = nullptr;
};

#endif
