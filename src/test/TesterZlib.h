#ifndef VANTIS_TESTER_ZLIB_H
#define VANTIS_TESTER_ZLIB_H

#include "test/TestCase.h"

// zlib's one-call compress and uncompress on a fixed 512-byte pattern.
class TesterZlib : public TestCase {
 public:
  const char* get_name() override { return "zlib"; }
  bool run() override;

 private:
  bool test_simple();
  // Logs a non-zero zlib result; true when ret is Z_OK.
  bool check_result(int ret);
  static const char* get_zlib_error(int ret);
};

#endif
