#ifndef VANTIS_THREAD_QUEUE_H
#define VANTIS_THREAD_QUEUE_H

#include <vector>

#include "async/AsyncOperation.h"
#include "async/MMutex.h"

// An ordered list of borrowed job pointers. The queue never owns its jobs:
// destroying it leaves them alive, and the same jobs may sit in two queues.
// Every call is one critical section of its own; sequences of calls are not
// atomic, which is fine because a queue is not changed once it runs.
class ThreadQueue {
 public:
  ThreadQueue();
  virtual ~ThreadQueue();

  void add(AsyncOperation* op);
  int length();
  // Null when index is negative or not below length().
  AsyncOperation* get(int index);

 private:
  ThreadQueue(const ThreadQueue&) = delete;
  ThreadQueue& operator=(const ThreadQueue&) = delete;

  MMutex opvector_lock;
  std::vector<AsyncOperation*> current_operations;
};

#endif
