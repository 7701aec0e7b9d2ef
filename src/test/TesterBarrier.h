#ifndef VANTIS_TESTER_BARRIER_H
#define VANTIS_TESTER_BARRIER_H

#include <fx.h>

#include "async/JoinableThread.h"
#include "async/MCyclicBarrier.h"
#include "test/TestCase.h"

// The barrier with three sleeping workers (twice) and reused over 50 rounds
// of six writers.
class TesterBarrier : public TestCase {
 public:
  const char* get_name() override { return "barrier"; }
  bool run() override;

 protected:
  // Starts one worker; overridden to make starting fail.
  virtual bool start_worker(JoinableThread& worker);

 private:
  bool test1();
  bool test2();
  // Starts the n workers in order; false when one cannot be started. The
  // workers already running then wait at barrier for parties that will never
  // come: they are released and joined here, so that the barrier can go.
  bool start_workers(JoinableThread* const workers[], int n, MCyclicBarrier& barrier);
  static void join_and_delete(JoinableThread* const workers[], int n);
};

#endif
