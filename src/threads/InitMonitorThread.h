#ifndef VANTIS_INIT_MONITOR_THREAD_H
#define VANTIS_INIT_MONITOR_THREAD_H

#include <fx.h>

#include "async/JoinableThread.h"

class MCyclicBarrier;

// Waits at the start-up barrier for the self-check and then wakes the GUI
// thread. The main window starts it and joins it; the barrier and the signal
// must outlive it.
class InitMonitorThread : public JoinableThread {
 public:
  InitMonitorThread(MCyclicBarrier& barrier, FXGUISignal* sig);
  virtual FXint run();
  virtual ~InitMonitorThread();

 private:
  MCyclicBarrier& barrier;
  FXGUISignal* sig;
};

#endif
