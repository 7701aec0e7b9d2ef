#ifndef VANTIS_SEQUENCER_THREAD_H
#define VANTIS_SEQUENCER_THREAD_H

#include <fx.h>

#include "async/JoinableThread.h"
#include "async/MCyclicBarrier.h"
#include "async/ThreadQueue.h"

// Runs the jobs of one queue in order on its own thread and stops at the
// first failure. It owns the queue it is given and, through it, every job in
// it: destroying the thread object deletes each job (skipping null entries)
// and then the queue, whether or not the jobs ever ran. Its owner joins it
// first: run() reads the queue and the jobs until it returns.
class SequencerThread : public JoinableThread {
 public:
  // guisig, when not null, is signalled once when the run ends; start_barrier
  // is the two-party barrier met at thread start. Neither is owned.
  SequencerThread(ThreadQueue* q, FXGUISignal* guisig, MCyclicBarrier* start_barrier);

 protected:
  FXint run() override;

 public:
  ~SequencerThread() override;

  ThreadQueue* get_thread_queue() { return q; }
  // The number of finished jobs at the head of the queue, computed from the
  // jobs' flags; safe to call from the GUI thread while the queue runs.
  int get_current_position();

 private:
  ThreadQueue* q;
  FXGUISignal* guisig;
  MCyclicBarrier* start_barrier;
};

#endif
