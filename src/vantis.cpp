// The viewer's entry point.

#include <fx.h>
#include <FXPNGIcon.h>

#include <csignal>

#include "app_init.h"
#include "debug.h"
#include "i18n/i18n.h"
#include "main.h"
#include "unix.h"
#include "utils/gfx/GraphicsProvider.h"

int main(int argc, char** argv) {
  log_enable_from_environment();
  // Writing past the file-size limit fails the save, which keeps the old
  // file and the catalogue on screen, instead of ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  DBG_LOG("%s", getstring(0));
  DBG_LOG("%s", g_build_info);
  DBG_LOG("PNG supported? %d", FXPNGIcon::supported ? 1 : 0);

  FXApp app("dravel", "dravel");
  app.init(argc, argv, true);

  if (!init_fxtranslator(&app)) {
    DBG_LOG("init_fxtranslator() fails");
    return 1;
  }
  if (!init_platform_specific(&app)) {
    DBG_LOG("init_unix_specific() fails");
    return 1;
  }
  init_encoding();

  // The one argument the viewer takes is a catalogue to open at first show.
  const char* catalogue = argc == 2 ? argv[1] : nullptr;

  GraphicsProvider gfx;
  MainWindow* window = new MainWindow(&app, &gfx, catalogue, nullptr, 0, true);
  window->hide();
  app.create();
  int result = app.run();

  DBG_LOG("exiting");
  finit_encoding();
  finit_fxtranslator();
  app.exit(0);
  return result;
}
