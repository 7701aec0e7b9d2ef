#ifndef VANTIS_MULTITHREAD_MANAGER_H
#define VANTIS_MULTITHREAD_MANAGER_H

#include <fx.h>

#include "async/MCyclicBarrier.h"
#include "async/SequencerThread.h"
#include "async/ThreadQueue.h"

// The GUI-side handle of one run of a job queue on a SequencerThread. A
// manager serves one run at a time and is reusable after
// delete_last_thread(). It owns the thread it started: it joins it before it
// deletes it, and its destructor disposes of a run that is still held the
// same way. All its calls are made on the owner's thread.
class MultithreadManager {
 public:
  MultithreadManager();
  virtual ~MultithreadManager();

  // Only while no thread is held. Copies queue, starts a sequencer over the copy and returns once the new
  // thread is running; sig, when not null, is signalled once when the run
  // ends. The jobs pass to the manager in every case: on success they are
  // deleted by delete_last_thread(); when the thread cannot be started,
  // invoke_queue deletes them (unrun), together with the copy and the thread
  // object, and returns false. Either way the caller's queue then holds
  // dangling pointers and must only be destroyed.
  bool invoke_queue(ThreadQueue& queue, FXGUISignal* sig);
  // Waits until the sequencer thread has ended.
  void block();
  // block(), then deletes the thread, every job of the run and the copied
  // queue, and the barrier. Does nothing when no thread is held.
  void delete_last_thread();

  // The sequencer's copy of the queue; null when no thread is held.
  ThreadQueue* get_thread_queue();
  // 0 when no thread is held.
  int get_current_thread_queue_position();

 protected:
  // Starts the sequencer thread; a test overrides it to make starting fail.
  virtual bool start_thread(JoinableThread& thread);

 private:
  MultithreadManager(const MultithreadManager&) = delete;
  MultithreadManager& operator=(const MultithreadManager&) = delete;

  SequencerThread* cur_thread;
  MCyclicBarrier* cur_barrier;
};

#endif
