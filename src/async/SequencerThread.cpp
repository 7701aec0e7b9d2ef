/*
 * Runs the jobs of the owned queue in turn once the GUI thread has met it at the start barrier. It
 * records each job's finished and success flags as it goes, and signals the GUI when the loop
 * ends. The GUI thread reads progress from those flags through get_current_position() while the
 * loop runs.
 */
#include "async/SequencerThread.h"

#include "debug.h"

SequencerThread::SequencerThread(ThreadQueue* q, FXGUISignal* guisig, MCyclicBarrier* start_barrier)
    : q(q), guisig(guisig), start_barrier(start_barrier) {}

FXint SequencerThread::run() {
  start_barrier->enter();
  int n = q->length();
  DBG_LOG("sequencer got %ld jobs in queue", static_cast<long>(n));
  for (int i = 0; i < n; ++i) {
    AsyncOperation* op = q->get(i);
    DBG_LOG("running op no. %d -- %p", i, static_cast<void*>(op));
    bool ok = op->run();
    // The flags are set only after run() returns, so get_current_position() never counts a job
    // that is still running; a failed job counts as finished too.
    op->finished = true;
    op->success = ok;
    if (!ok) {
      DBG_LOG("error detected - dumping jobs");
      for (int j = 0; j < n; ++j) {
        AsyncOperation* job = q->get(j);
        DBG_LOG("job %s fin=%d, succ=%d", job->get_name(), job->was_finished() ? 1 : 0, job->was_success() ? 1 : 0);
      }
      break;
    }
  }
  // Every flag is final before the GUI thread hears of the end.
  if (guisig) guisig->signal();
  return 0;
}

SequencerThread::~SequencerThread() {
  DBG_ASSERT(!joinable());
  int n = q->length();
  for (int i = 0; i < n; ++i) delete q->get(i);
  delete q;
}

int SequencerThread::get_current_position() {
  int n = q->length();
  for (int i = 0; i < n; ++i)
    if (!q->get(i)->was_finished()) return i;
  return n;
}
