/*
 * Guards the vector of job pointers with one non-recursive mutex, held by a scoped lock for the
 * length of each call.
 */
#include "async/ThreadQueue.h"

#include "async/MMutexLock.h"

ThreadQueue::ThreadQueue() : opvector_lock(false) {}

ThreadQueue::~ThreadQueue() {}

void ThreadQueue::add(AsyncOperation* op) {
  MMutexLock hold(opvector_lock);
  current_operations.push_back(op);
}

int ThreadQueue::length() {
  MMutexLock hold(opvector_lock);
  return static_cast<int>(current_operations.size());
}

AsyncOperation* ThreadQueue::get(int index) {
  MMutexLock hold(opvector_lock);
  // The bounds check and the read happen under one lock.
  if (index < 0 || static_cast<size_t>(index) >= current_operations.size()) return nullptr;
  return current_operations[static_cast<size_t>(index)];
}
