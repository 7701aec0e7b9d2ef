#ifndef VANTIS_WORKER_H
#define VANTIS_WORKER_H

#include <fx.h>

#include <atomic>

#include "async/JoinableThread.h"
#include "async/MCyclicBarrier.h"

// A barrier-test thread: sleeps i × 100 ms, adds 1 to shared_val and enters
// the barrier. The counter is atomic: sleeps order the updates in time but
// do not make one thread's write visible to the next.
class Worker : public JoinableThread {
 public:
  Worker(MCyclicBarrier& b, std::atomic<int>& shared_val, int i);

 protected:
  FXint run() override;

 private:
  MCyclicBarrier& b;
  std::atomic<int>& shared_val;
  int i;
};

#endif
