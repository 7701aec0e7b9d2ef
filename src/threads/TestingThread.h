#ifndef VANTIS_TESTING_THREAD_H
#define VANTIS_TESTING_THREAD_H

#include <fx.h>

#include "async/JoinableThread.h"

class MCyclicBarrier;

// Runs the start-up self-check, then meets the monitor thread at the barrier.
// The main window starts it and joins it; the barrier must outlive it.
class TestingThread : public JoinableThread {
 public:
  // The self-check that run() performs; tests replace it to force a result.
  using SelfCheck = bool (*)();
  static SelfCheck self_check;

  explicit TestingThread(MCyclicBarrier& barrier);
  virtual FXint run();
  virtual ~TestingThread();

  // Valid once the thread has entered the barrier; read it after the barrier
  // opened (or after join()).
  bool get_result() const { return passed; }

 private:
  MCyclicBarrier& barrier;
  bool passed = false;
};

#endif
