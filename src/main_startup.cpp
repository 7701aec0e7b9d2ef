// Start-up of the main window: splash, self-check threads, first show.

#include "catalogue/display_text.h"
#include "debug.h"
#include "main.h"
#include "splash.h"
#include "threads/InitMonitorThread.h"
#include "threads/TestingThread.h"
#include "vantis.h"

void MainWindow::create() {
  FXMainWindow::create();
  // The labels mark ill-formed bytes and control characters in names with
  // U+FFFD, which the theme's face may not have: it would draw nothing.
  font->create();
  set_display_mark(display_mark_for(*font));
  DBG_LOG("names mark unreadable bytes with `%s'", display_mark());
  dir_icon->create();
  file_icon->create();
  check_icon->create();
  dir_full_icon->create();
  dir_partial_icon->create();
  folder_icon->create();
  window_icon->create();
  DBG_LOG("splash_image dimensions: %d,%d", splash_image->getWidth(), splash_image->getHeight());

  splash_window = new SplashWindow(getApp(), gfx, splash_image, 0, 4294967295u);
  splash_window->create();
  splash_window->show(PLACEMENT_OWNER);

  testing_thread = new TestingThread(init_barrier);
  init_sig = new FXGUISignal(getApp(), this, ID_INIT_SIGNAL, NULL);
  init_monitor_thread = new InitMonitorThread(init_barrier, init_sig);

  // A thread that cannot be started must not leave the splash up for ever:
  // the hand-over is completed here and init_done reports a failed check.
  if (!init_monitor_thread->start()) {
    DBG_LOG("can't start the start-up monitor thread");
    init_sig->signal();
  } else if (!testing_thread->start()) {
    DBG_LOG("can't start the start-up testing thread");
    init_barrier.enter();
  }
  DBG_LOG("splash created");
}

long MainWindow::init_done(FXObject*, FXSelector, void*) {
  DBG_LOG("init_done");
  const bool passed = release_startup();
  if (!passed) {
    DBG_LOG("testing FAILED");
    FXMessageBox::error(getApp(), MBOX_OK, "Internal error", "%s",
                        "Initial self-test failed! Can't allow to run the application, because not sure what will "
                        "happen.");
    close(false);
    return 1;
  }
  splash_window->hide();
  show();
  return 1;
}

long MainWindow::on_show(FXObject*, FXSelector, void*) {
  DBG_LOG("loading stream, fn=`%s`", fn ? fn : "(null)");
  DBG_LOG("master_mode=%d", master_mode);
  DBG_LOG("stream=%p", static_cast<void*>(stream));
  DBG_LOG("stream_size=%ld", static_cast<long>(stream_size));
  if (!initial_show) return 1;
  initial_show = false;
  force_center_window();
  DBG_LOG("%d", getX());
  // A catalogue named on the command line opens once the window is on
  // screen, outside the map notification.
  if (fn) getApp()->addChore(this, ID_LOAD_INITIAL);
  return 1;
}

// When init_done runs, both threads are past the barrier but may still be
// inside its last polling period or returning from their last log line; the
// joins wait for that. The result is read only after the join.
bool MainWindow::release_startup() {
  if (init_monitor_thread) init_monitor_thread->join();
  if (testing_thread) testing_thread->join();
  const bool passed = testing_thread && testing_thread->get_result();
  delete init_monitor_thread;
  delete testing_thread;
  delete init_sig;
  init_monitor_thread = nullptr;
  testing_thread = nullptr;
  init_sig = nullptr;
  return passed;
}
