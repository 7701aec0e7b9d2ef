/*
 * Queues 50 Test1Op jobs numbered 0 to 49 and hands the queue to a MultithreadManager. It then
 * blocks and deletes the last thread before it reads the shared array. The array must hold exactly
 * 50 numbers, each equal to its index.
 */
#include "test/TesterMMgr.h"

#include <cstdint>
#include <vector>

#include "async/MMutex.h"
#include "async/MultithreadManager.h"
#include "async/ThreadQueue.h"
#include "debug.h"
#include "test/Test1Op.h"

bool TesterMMgr::run() {
  MultithreadManager mm;
  ThreadQueue q;
  std::vector<uint32_t> test_array;
  MMutex mtx(false);
  const long no_of_jobs = 50;

  for (long i = 0; i < no_of_jobs; ++i) {
    Test1Op* op = new Test1Op(test_array, static_cast<uint32_t>(i), mtx);
    DBG_LOG("creating op no. %ld -- %p", i, static_cast<void*>(op));
    q.add(op);
  }
  if (!mm.invoke_queue(q, nullptr)) return false;
  mm.block();
  DBG_LOG("after block");
  mm.delete_last_thread();
  DBG_LOG("after delete last thread");

  // The size is checked first, so the index loop below never reads past the end; with 49 items the
  // test fails here rather than at j = 49.
  if (test_array.size() != static_cast<size_t>(no_of_jobs)) {
    DBG_LOG("test_array.size() is not %ld", no_of_jobs);
    return false;
  }
  for (long j = 0; j < no_of_jobs; ++j) {
    // A value equal to its index means job j's append came j-th.
    if (test_array[static_cast<size_t>(j)] != static_cast<uint32_t>(j)) {
      DBG_LOG("item no. %ld isn't %ld", j, j);
      return false;
    }
  }
  DBG_LOG("seems ok!");
  return true;
}
