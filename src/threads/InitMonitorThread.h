#ifndef VANTIS_INIT_MONITOR_THREAD_H
#define VANTIS_INIT_MONITOR_THREAD_H

#include <fx.h>

class MCyclicBarrier;

// Waits at the start-up barrier for the self-check and then wakes the GUI thread.
class InitMonitorThread : public FXThread {
 public:
  InitMonitorThread(MCyclicBarrier& barrier, FXGUISignal* sig);
  virtual FXint run();
  virtual ~InitMonitorThread();

 private:
  MCyclicBarrier& barrier;
  FXGUISignal* sig;
};

#endif
