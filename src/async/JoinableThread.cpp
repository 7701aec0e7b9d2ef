/*
 * Runs a subclass's run() on a raw pthread and keeps the handle until join() has waited on it, so
 * each started thread is joined once.
 */
#include "async/JoinableThread.h"

#include "debug.h"

JoinableThread::JoinableThread() : handle() {}

JoinableThread::~JoinableThread() { DBG_ASSERT(!started); }

bool JoinableThread::start(unsigned long stack_size) {
  DBG_ASSERT(!started);
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  // A stack size of 0 keeps the default; a size the attributes reject fails start() before any
  // thread is made.
  bool ok = !stack_size || pthread_attr_setstacksize(&attr, stack_size) == 0;
  ok = ok && pthread_create(&handle, &attr, &JoinableThread::execute, this) == 0;
  pthread_attr_destroy(&attr);
  // started is set only on success, so after a failed start join() returns false.
  started = ok;
  return ok;
}

bool JoinableThread::join() {
  if (!started) return false;
  // Only a join of the calling thread itself could fail here.
  const int rc = pthread_join(handle, nullptr);
  DBG_ASSERT(rc == 0);
  started = false;
  return true;
}

// pthread needs a plain function, so this static trampoline forwards to the virtual run() of the
// object passed as self.
void* JoinableThread::execute(void* self) {
  static_cast<JoinableThread*>(self)->run();
  return nullptr;
}
