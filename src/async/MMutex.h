#ifndef VANTIS_MMUTEX_H
#define VANTIS_MMUTEX_H

#include <fx.h>

// A thin wrapper over the toolkit mutex; lock()/unlock() are synonyms of
// enter()/leave(). Prefer MMutexLock over pairing the calls by hand.
class MMutex {
 public:
  explicit MMutex(bool recursive = false);
  virtual ~MMutex();

  void enter();
  void leave();
  void lock() { enter(); }
  void unlock() { leave(); }

 private:
  MMutex(const MMutex&) = delete;
  MMutex& operator=(const MMutex&) = delete;

  FXMutex fxmutex;
};

#endif
