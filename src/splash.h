#ifndef VANTIS_SPLASH_H
#define VANTIS_SPLASH_H

#include <fx.h>

class GraphicsProvider;

// The borderless picture shown while the start-up self-check runs. It never
// hides itself; the main window hides it when the self-check is over.
class SplashWindow : public FXSplashWindow {
  FXDECLARE(SplashWindow)

 protected:
  SplashWindow() {}

 public:
  bool initial_show = true;
  FXIcon* splash = nullptr;
  GraphicsProvider* gfx = nullptr;

  enum {
    ID_TIMEOUT = FXTopWindow::ID_LAST,
    ID_LAST
  };

  SplashWindow(FXApp* app, GraphicsProvider* gfx, FXIcon* picture, FXuint opts, FXuint ms);

  virtual void create();
  virtual ~SplashWindow();

  long on_show(FXObject*, FXSelector, void*);
  long on_timeout(FXObject*, FXSelector, void*);
};

#endif
