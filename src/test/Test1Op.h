#ifndef VANTIS_TEST1_OP_H
#define VANTIS_TEST1_OP_H

#include <cstdint>
#include <vector>

#include "async/AsyncOperation.h"
#include "async/MMutex.h"

// The sequencer test's job: appends its number to a shared array under mtx.
class Test1Op : public AsyncOperation {
 public:
  Test1Op(std::vector<uint32_t>& array, uint32_t num, MMutex& mtx);

  bool run() override;
  const char* get_name() override { return "Test1Op"; }

 private:
  std::vector<uint32_t>& array;
  uint32_t num;
  MMutex& mtx;
};

#endif
