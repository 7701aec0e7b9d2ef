#ifndef VANTIS_MMUTEX_LOCK_H
#define VANTIS_MMUTEX_LOCK_H

#include "async/MMutex.h"

// Holds an MMutex for the lifetime of the scope.
class MMutexLock {
 public:
  explicit MMutexLock(MMutex& m) : mtx(m) { mtx.enter(); }
  ~MMutexLock() { mtx.leave(); }

  MMutexLock(const MMutexLock&) = delete;
  MMutexLock& operator=(const MMutexLock&) = delete;

 private:
  MMutex& mtx;
};

#endif
