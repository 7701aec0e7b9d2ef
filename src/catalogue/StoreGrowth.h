#ifndef VANTIS_STORE_GROWTH_H
#define VANTIS_STORE_GROWTH_H

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>

class CatalogueStore;

// While it lives, a helper thread maps the next blocks of a store that is
// about to grow large (a catalogue being read or scanned) and touches their
// pages ahead of the thread that fills it. A page's first write costs a
// fault - on some virtual machines several microseconds - and a catalogue
// of a million entries fills some 180 MB: the helper takes that cost onto
// the other core. It keeps a few blocks ready, more as the store grows,
// and stops at the store's memory ceiling, where the store then fails as
// it would have.
//
// Construct and destroy it on the thread that fills the store; the store
// must outlive it. The destructor stops and joins the helper and gives
// back the blocks nobody took.
class StoreGrowth {
 public:
  explicit StoreGrowth(CatalogueStore& store);
  ~StoreGrowth();
  StoreGrowth(const StoreGrowth&) = delete;
  StoreGrowth& operator=(const StoreGrowth&) = delete;

 private:
  // A ready block for the store, or null; on the filling thread.
  char* take();
  void run();

  CatalogueStore& store;
  std::mutex lock;
  std::condition_variable changed;
  std::deque<char*> ready;
  size_t taken = 0;
  bool stopping = false;
  std::thread helper;
};

#endif
