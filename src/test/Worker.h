#ifndef VANTIS_WORKER_H
#define VANTIS_WORKER_H

#include <fx.h>

#include "async/MCyclicBarrier.h"

// A barrier-test thread: sleeps i × 100 ms, adds 1 to shared_val and enters
// the barrier. The staggered sleeps keep the unlocked updates apart.
class Worker : public FXThread {
 public:
  Worker(MCyclicBarrier& b, int& shared_val, int i);

 protected:
  FXint run() override;

 private:
  MCyclicBarrier& b;
  int& shared_val;
  int i;
};

#endif
