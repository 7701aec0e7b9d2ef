// Entry point of the test program: one FXApp for the whole process, connected
// to the X display when DISPLAY names one.

#include <fx.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

void set_test_app(FXApp* app, bool has_display);

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // A main window names the user's library; the tests' windows must never
  // reach the library of the machine they run on. A test of the library
  // names a file of its own.
  setenv("VANTIS_LIBRARY", "/nonexistent/vantis-tests/library.sqlite3", 1);
  GTEST_FLAG_SET(death_test_style, "threadsafe");

  FXApp app("vantis-tests", "vantis-tests");
  app.init(argc, argv, false);
  bool display = false;
  const char* name = std::getenv("DISPLAY");
  // Listing the tests needs no display.
  if (name && *name && !GTEST_FLAG_GET(list_tests)) {
    // A display that is named but cannot be opened is a fault of the set-up,
    // not a reason for the GUI tests to skip quietly.
    if (!app.openDisplay()) {
      std::fprintf(stderr, "the X display %s could not be opened\n", name);
      return 1;
    }
    app.create();
    display = true;
  }
  set_test_app(&app, display);
  int rc = RUN_ALL_TESTS();
  if (display) app.closeDisplay();
  return rc;
}
