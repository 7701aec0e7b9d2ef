/*
 * Defines the worker that TesterBarrier's test1 runs.
 */
#include "test/Worker.h"

Worker::Worker(MCyclicBarrier& b, std::atomic<int>& shared_val, int i) : b(b), shared_val(shared_val), i(i) {}

FXint Worker::run() {
  // The argument is in nanoseconds, so i = 2 sleeps 200 ms.
  FXThread::sleep(i * 100000000LL);
  shared_val += 1;
  b.enter();
  return 1;
}
