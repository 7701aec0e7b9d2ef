#ifndef VANTIS_JOINABLE_THREAD_H
#define VANTIS_JOINABLE_THREAD_H

#include <fx.h>
#include <pthread.h>

// A toolkit thread that is really joined. FXThread::join() waits only while
// the toolkit still holds the thread's id, and the toolkit clears that id the
// moment run() returns: a thread that finished before its owner joined it is
// never joined, and its stack stays mapped for the life of the process.
// JoinableThread starts run() itself and keeps the thread's handle from
// start() until join() has used it, so join() always waits for run() to
// return and releases the thread, however early it finished. It is never
// cancelled.
//
// Ownership: one owner thread calls start() and then join(), and frees what
// run() uses only after join() has returned. Deleting a started thread object
// that was not joined is a programming error and stops the program (the
// derived object is gone by then while run() may still use it).
// FXThread's own start(), join(), cancel() and detach() are hidden (the base
// is protected) so that nothing can bypass this.
//
// A thread that needs no toolkit base may be a std::thread member instead,
// whose join() is sound; the same ownership rule applies (see GzipFeeder).
class JoinableThread : protected FXThread {
 public:
  JoinableThread();
  ~JoinableThread() override;

  // Starts run() on a new thread with stack_size bytes of stack (0: the
  // default). False when no thread could be had; run() is then never called.
  bool start(unsigned long stack_size = 0);
  // Waits until run() has returned and releases the thread. True when a
  // started thread was joined; false when there is none to join (never
  // started, its start failed, or already joined).
  bool join();
  // Started and not yet joined.
  bool joinable() const { return started; }

 private:
  static void* execute(void* self);

  pthread_t handle;
  bool started = false;
};

#endif
