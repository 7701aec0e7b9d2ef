// The viewer's entry point.

#include <fx.h>
#include <FXPNGIcon.h>

#include <csignal>
#include <cstring>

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

  // The viewer takes one catalogue to open at first show, and --library
  // FILE to use another library of catalogues than the usual one.
  const char* catalogue = nullptr;
  const char* library = nullptr;
  int operands = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--library") == 0 && i + 1 < argc) {
      library = argv[++i];
    } else if (std::strncmp(argv[i], "--library=", 10) == 0) {
      library = argv[i] + 10;
    } else {
      catalogue = argv[i];
      ++operands;
    }
  }
  if (operands != 1) catalogue = nullptr;

  GraphicsProvider gfx;
  MainWindow* window = new MainWindow(&app, &gfx, catalogue, nullptr, 0, true);
  if (library && *library) window->set_library_file(library);
  window->hide();
  app.create();
  int result = app.run();

  DBG_LOG("exiting");
  finit_encoding();
  finit_fxtranslator();
  app.exit(0);
  return result;
}
