#ifndef VANTIS_TESTER_MMGR_H
#define VANTIS_TESTER_MMGR_H

#include "test/TestCase.h"

// The job sequencer runs 50 jobs in the order of their queue.
class TesterMMgr : public TestCase {
 public:
  const char* get_name() override { return "testmmgr"; }
  bool run() override;
};

#endif
