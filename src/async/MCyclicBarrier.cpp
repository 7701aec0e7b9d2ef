#include "async/MCyclicBarrier.h"

#include "debug.h"

namespace {
const FXlong POLL_PERIOD_NS = 1000000;
}

MCyclicBarrier::MCyclicBarrier(int parties) : mylock(FALSE), max_entries(parties), cur_population(0) {
  reset();
  DBG_LOG("max_entries: %d", parties);
}

MCyclicBarrier::~MCyclicBarrier() {}

// The first comparison is against the population before this party's own
// arrival, so the party that completes the count also waits one period;
// a party arriving after the cycle is complete does not wait at all.
void MCyclicBarrier::enter() {
  mylock.lock();
  int observed = cur_population;
  cur_population = observed + 1;
  while (max_entries > observed) {
    mylock.unlock();
    FXThread::yield();
    FXThread::sleep(POLL_PERIOD_NS);
    mylock.lock();
    observed = cur_population;
  }
  mylock.unlock();
}

void MCyclicBarrier::reset() {
  FXMutexLock hold(mylock);
  cur_population = 0;
}

void MCyclicBarrier::add_arrivals(int count) {
  FXMutexLock hold(mylock);
  cur_population = cur_population + count;
}
