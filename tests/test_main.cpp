// Entry point of the test program: one FXApp for the whole process, connected
// to the X display when there is one.

#include <fx.h>
#include <gtest/gtest.h>

#include <cstdlib>

void set_test_app(FXApp* app, bool has_display);

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  GTEST_FLAG_SET(death_test_style, "threadsafe");

  FXApp app("vantis-tests", "vantis-tests");
  app.init(argc, argv, false);
  bool display = false;
  const char* name = std::getenv("DISPLAY");
  if (name && *name && app.openDisplay()) {
    app.create();
    display = true;
  }
  set_test_app(&app, display);
  int rc = RUN_ALL_TESTS();
  if (display) app.closeDisplay();
  return rc;
}
