/*
 * Checks the cyclic barrier. test1, run twice, lets three workers with staggered sleeps each
 * increment an atomic counter and then meet this thread at the barrier. test2 reuses one barrier
 * over 50 rounds in which six workers each mark their own slot of a string. Every round creates n
 * workers for a barrier of n + 1 parties, starts them through start_workers, enters the barrier
 * itself, then joins and deletes them. start_worker is the hook through which a failed start can
 * be simulated.
 */
#include "test/TesterBarrier.h"

#include <atomic>
#include <cstring>

#include "debug.h"
#include "test/Worker.h"
#include "test/Worker2.h"

bool TesterBarrier::run() { return test1() && test1() && test2(); }

bool TesterBarrier::start_worker(JoinableThread& worker) { return worker.start(); }

bool TesterBarrier::start_workers(JoinableThread* const workers[], int n, MCyclicBarrier& barrier) {
  for (int i = 0; i < n; ++i) {
    if (!start_worker(*workers[i])) {
      DBG_LOG("ERROR no resources to properly test threads.");
      // The workers that never started and this thread.
      barrier.add_arrivals(n - i + 1);
      // Only workers 0 to i-1 were started; the caller deletes all n afterwards.
      for (int j = 0; j < i; ++j) workers[j]->join();
      return false;
    }
  }
  return true;
}

void TesterBarrier::join_and_delete(JoinableThread* const workers[], int n) {
  for (int i = 0; i < n; ++i) {
    workers[i]->join();
    delete workers[i];
  }
}

bool TesterBarrier::test1() {
  const int n = 3;
  // n + 1 parties: the three workers and this thread.
  MCyclicBarrier barrier(n + 1);
  std::atomic<int> shared_val{0};
  bool succ = false;
  JoinableThread* workers[n];
  for (int i = 0; i < n; ++i) workers[i] = new Worker(barrier, shared_val, i + 1);
  if (!start_workers(workers, n, barrier)) {
    for (JoinableThread* w : workers) delete w;
    return false;
  }
  barrier.enter();
  // Each worker adds 1 before it enters, so once the barrier releases this thread all three
  // increments are done and the counter reads 3.
  if (shared_val == 3) {
    DBG_LOG("test1 shared_val is %d", shared_val.load());
    succ = true;
  }
  join_and_delete(workers, n);
  return succ;
}

bool TesterBarrier::test2() {
  const int n = 6;
  MCyclicBarrier barrier(n + 1);
  bool succ = true;
  DBG_LOG("performing test2");
  for (int k = 0; k < 50; ++k) {
    // Sixteen zero bytes, with slot 0 set to a space. Workers 0 to 5 overwrite slots 0 to 5 with
    // '+', so the text is "++++++" only when every worker wrote; a missing worker 0 shows as a
    // leading space.
    char cmap[16] = {};
    cmap[0] = ' ';
    JoinableThread* workers[n];
    for (int i = 0; i < n; ++i) workers[i] = new Worker2(barrier, cmap, i);
    if (!start_workers(workers, n, barrier)) {
      for (JoinableThread* w : workers) delete w;
      succ = false;
      break;
    }
    barrier.enter();
    // Joined before cmap is read, so every worker has finished with it.
    join_and_delete(workers, n);
    if (std::strcmp(cmap, "++++++") != 0) {
      DBG_LOG("test2[%d] shared_val is %s", k, cmap);
      succ = false;
    }
    barrier.reset();
    if (!succ) break;
  }
  DBG_LOG("test2 result %d", succ ? 1 : 0);
  return succ;
}
