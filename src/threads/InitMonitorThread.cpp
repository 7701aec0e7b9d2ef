/*
 * Thread body that waits at the start-up barrier until every party has arrived, then wakes the GUI
 * thread through an FXGUISignal.
 */
#include "threads/InitMonitorThread.h"

#include "async/MCyclicBarrier.h"
#include "debug.h"

InitMonitorThread::InitMonitorThread(MCyclicBarrier& b, FXGUISignal* s) : barrier(b), sig(s) {}

InitMonitorThread::~InitMonitorThread() {}

FXint InitMonitorThread::run() {
  barrier.enter();
  DBG_LOG("All initialization done.");
  // sig must not be null: it is used here without a check.
  sig->signal();
  DBG_LOG("Signal to GUI sent");
  return 1;
}
