/*
 * Job of the sequencer test; TesterMMgr checks that these appends land in queue order.
 */
#include "test/Test1Op.h"

#include "async/MMutexLock.h"

Test1Op::Test1Op(std::vector<uint32_t>& array, uint32_t num, MMutex& mtx) : array(array), num(num), mtx(mtx) {}

bool Test1Op::run() {
  // Held until return, so the push_back calls of jobs running at the same time cannot interleave.
  MMutexLock hold(mtx);
  array.push_back(num);
  return true;
}
