/*
 * Runs the start-up self-check on its own thread. run() stores the result of the replaceable
 * self_check in passed before entering the barrier, so the side waiting there may read it.
 */
#include "threads/TestingThread.h"

#include "async/MCyclicBarrier.h"
#include "debug.h"
#include "test/TestManager.h"

namespace {
bool run_self_check() {
  TestManager manager;
  return manager.test();
}
}  // namespace

TestingThread::SelfCheck TestingThread::self_check = run_self_check;

TestingThread::TestingThread(MCyclicBarrier& b) : barrier(b) {}

TestingThread::~TestingThread() {}

FXint TestingThread::run() {
  DBG_LOG("created testing thread");
  passed = self_check();
  DBG_LOG("TestingThread done");
  barrier.enter();
  return 1;
}
