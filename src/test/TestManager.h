#ifndef VANTIS_TEST_MANAGER_H
#define VANTIS_TEST_MANAGER_H

#include <vector>

#include "test/TestCase.h"

// The start-up self-check: a registry of tests that are run in registration
// order until the first failure. The manager owns the registered tests until
// release_tests(); its destructor releases any that are left.
class TestManager {
 public:
  TestManager();
  virtual ~TestManager();

  // Registers the tests, runs them and releases them; true when all passed.
  bool test();
  // Appends t; aborts the process when a test of the same name (ignoring
  // ASCII letter case) is already registered.
  void register_test(TestCase* t);
  // Runs the tests in order; the first that failed, or null.
  TestCase* do_tests();
  void release_tests();

 protected:
  // Registers the built-in tests; overridden to run other sets of cases.
  virtual void register_tests();

 private:
  TestManager(const TestManager&) = delete;
  TestManager& operator=(const TestManager&) = delete;

  std::vector<TestCase*> tests;
};

#endif
