#ifndef VANTIS_TESTS_GUI_HARNESS_H
#define VANTIS_TESTS_GUI_HARNESS_H

// The test program's one FXApp, and helpers that drive real windows on the
// test X display.

#include <fx.h>
#include <gtest/gtest.h>

#include <functional>

// The application of this test process. It always exists; it is connected to
// a display and created only when DISPLAY names one (the process fails when
// that display cannot be opened).
FXApp* test_app();
bool test_has_display();

// Fixture for tests that need real windows: skips when DISPLAY is not set, and
// pumps the event loop dry after each test so nothing leaks into the next.
class GuiTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  FXApp* app() { return test_app(); }
  // Runs the event loop until nothing is pending.
  void pump();
  // Runs the event loop until done() holds or ms milliseconds have passed;
  // returns done().
  bool pump_until(const std::function<bool()>& done, int ms = 5000);
  // Runs the event loop for ms milliseconds.
  void pump_for(int ms);
};

// An armed timer of after() or when().
using TimerHandle = const void*;

// Runs action on the GUI thread ms milliseconds from now, from inside any
// modal loop that is running then. Used to answer modal boxes and dialogs:
// arm it, then make the call that opens the dialog.
TimerHandle after(int ms, std::function<void()> action);

// Repeats action every period_ms until it returns true (or limit_ms passes):
// for dialogs that appear at an unknown moment.
TimerHandle when(std::function<bool()> action, int period_ms = 20, int limit_ms = 10000);

// Disarms a timer that has not finished yet; harmless for one that has.
void cancel(TimerHandle timer);

// The modal window that is running now, if any.
FXWindow* modal_window();

// Sends the running modal message box its button (FXMessageBox::ID_CLICKED_YES,
// ID_CLICKED_NO, ID_CLICKED_OK, ID_CLICKED_CANCEL, ...). Returns false when no
// modal window is up.
bool answer_modal(FXSelector button_id);

// Text shown by a message box: the first label whose text is not empty and
// not a button caption. Empty when w is not a message box.
FXString message_box_text(FXWindow* w);

#endif
