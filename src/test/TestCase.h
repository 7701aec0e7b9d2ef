#ifndef VANTIS_TEST_CASE_H
#define VANTIS_TEST_CASE_H

// One test of the start-up self-check. Tests report only through the log.
class TestCase {
 public:
  virtual ~TestCase();
  virtual const char* get_name() = 0;
  // True when the test passed.
  virtual bool run() = 0;
};

#endif
