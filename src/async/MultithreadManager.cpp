/*
 * Hands a copy of a job queue to a new sequencer thread and waits at a two-party barrier until
 * that thread is running. The thread and barrier pointers are the manager's whole state. Both are
 * null between runs and both are set during one, and every path that clears one clears the other.
 */
#include "async/MultithreadManager.h"

#include "debug.h"

MultithreadManager::MultithreadManager() : cur_thread(nullptr), cur_barrier(nullptr) {}

MultithreadManager::~MultithreadManager() { delete_last_thread(); }

bool MultithreadManager::invoke_queue(ThreadQueue& queue, FXGUISignal* sig) {
  DBG_ASSERT(!cur_thread);
  // The sequencer gets a queue object of its own holding the same job pointers, so the caller's
  // queue object is no longer read after this.
  ThreadQueue* copy = new ThreadQueue();
  int n = queue.length();
  for (int i = 0; i < n; ++i) copy->add(queue.get(i));
  DBG_LOG("invoking Sequencer");
  // The two parties are this thread, at the enter() below, and the sequencer's run(), which enters
  // the barrier first thing.
  cur_barrier = new MCyclicBarrier(2);
  cur_thread = new SequencerThread(copy, sig, cur_barrier);
  // Entering the barrier without a second party would wait for ever.
  if (!start_thread(*cur_thread)) {
    DBG_LOG("cannot start the sequencer thread; dropping %ld jobs", static_cast<long>(n));
    delete cur_thread;
    delete cur_barrier;
    cur_thread = nullptr;
    cur_barrier = nullptr;
    return false;
  }
  cur_barrier->enter();
  return true;
}

bool MultithreadManager::start_thread(JoinableThread& thread) { return thread.start(); }

void MultithreadManager::block() {
  if (cur_thread) cur_thread->join();
}

void MultithreadManager::delete_last_thread() {
  if (!cur_thread) return;
  block();
  delete cur_thread;
  delete cur_barrier;
  cur_thread = nullptr;
  cur_barrier = nullptr;
}

ThreadQueue* MultithreadManager::get_thread_queue() { return cur_thread ? cur_thread->get_thread_queue() : nullptr; }

int MultithreadManager::get_current_thread_queue_position() {
  return cur_thread ? cur_thread->get_current_position() : 0;
}
