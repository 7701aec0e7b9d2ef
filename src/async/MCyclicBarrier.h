#ifndef VANTIS_MCYCLIC_BARRIER_H
#define VANTIS_MCYCLIC_BARRIER_H

#include <fx.h>

// Lets a fixed number of threads meet. Waiting parties poll every 1 ms; there
// is no wake-up, so a barrier suits rare hand-overs only. The barrier never
// re-arms itself: after a complete cycle every enter() passes straight
// through until the owner calls reset(). There is no time-out.
// A party may still be inside enter() after the others have left (the one
// that completes a cycle waits one more polling period), so the owner
// destroys a barrier only after joining every thread that enters it.
class MCyclicBarrier {
 public:
  explicit MCyclicBarrier(int parties);
  virtual ~MCyclicBarrier();

  // Arrives and waits until max_entries parties have arrived since
  // construction or the last reset().
  void enter();
  // Re-arms the barrier. Parties still waiting then need a whole new set of
  // arrivals.
  void reset();
  // Counts parties as arrived without waiting for them: lets an owner
  // release the parties already waiting when the others can never come
  // (a thread that could not be started). The waiting parties must still be
  // joined before the barrier is destroyed.
  void add_arrivals(int count);

 private:
  MCyclicBarrier(const MCyclicBarrier&) = delete;
  MCyclicBarrier& operator=(const MCyclicBarrier&) = delete;

  FXMutex mylock;
  volatile int max_entries;
  volatile int cur_population;
};

#endif
