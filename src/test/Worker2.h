#ifndef VANTIS_WORKER2_H
#define VANTIS_WORKER2_H

#include <fx.h>

#include "async/JoinableThread.h"
#include "async/MCyclicBarrier.h"

// A barrier-test thread: writes '+' at its own position i of cmap and enters
// the barrier.
class Worker2 : public JoinableThread {
 public:
  Worker2(MCyclicBarrier& b, char* cmap, int i);

 protected:
  FXint run() override;

 private:
  MCyclicBarrier& b;
  char* cmap;
  int i;
};

#endif
