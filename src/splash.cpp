/*
 * On its first mapping, the splash window centres itself on the main screen. On every mapping it
 * drops its decorations, sizes itself to its picture and starts a one-second timer, whose handler
 * only reports the event handled.
 */
#include "splash.h"

#include "debug.h"
#include "unix.h"

FXDEFMAP(SplashWindow) SplashWindowMap[] = {
    FXMAPFUNC(SEL_MAP, 0, SplashWindow::on_show),
    FXMAPFUNC(SEL_TIMEOUT, SplashWindow::ID_TIMEOUT, SplashWindow::on_timeout),
};

FXIMPLEMENT(SplashWindow, FXSplashWindow, SplashWindowMap, ARRAYNUMBER(SplashWindowMap))

SplashWindow::SplashWindow(FXApp* app, GraphicsProvider* gfx_, FXIcon* picture, FXuint opts, FXuint ms)
    : FXSplashWindow(app, picture, opts, ms) {
  gfx = gfx_;
  initial_show = true;
  setTitle(" ");
  splash = picture;
}

SplashWindow::~SplashWindow() { getApp()->removeTimeout(this, ID_TIMEOUT); }

void SplashWindow::create() { FXSplashWindow::create(); }

long SplashWindow::on_show(FXObject*, FXSelector, void*) {
  DBG_LOG("splash visible");
  // The window is centred only on the first mapping, and only once the main screen's size is
  // known: offset 0, width 1920 and a window 400 wide give x = 960 - 200 = 760.
  if (initial_show && g_main_screen_width && g_main_screen_height) {
    initial_show = false;
    move(static_cast<FXint>(g_main_screen_offs_x + g_main_screen_width / 2) - getWidth() / 2,
         static_cast<FXint>(g_main_screen_offs_y + g_main_screen_height / 2) - getHeight() / 2);
  }
  // The window manager is asked for a window without frame or caption.
  setDecorations(DECOR_NONE);
  DBG_LOG("resizing");
  if (splash) resize(splash->getWidth(), splash->getHeight());
  // The destructor removes this timeout, so no timer event reaches the window after it is
  // destroyed.
  getApp()->addTimeout(this, ID_TIMEOUT, 1000);
  return 1;
}

// Returning 1 marks the timeout as handled.
long SplashWindow::on_timeout(FXObject*, FXSelector, void*) { return 1; }
