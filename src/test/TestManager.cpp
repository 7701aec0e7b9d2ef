/*
 * Runs the start-up self-check, reporting only through the debug log. test() registers the
 * built-in cases, runs them through do_tests() and then releases them. register_test() aborts the
 * process on a duplicate name, and do_tests() stops at the first case that fails. The tests vector
 * is the only state: release_tests() deletes and empties it, so the destructor's later call finds
 * nothing to delete.
 */
#include "test/TestManager.h"

#include <cstdio>
#include <cstdlib>

#include "ascii.h"
#include "debug.h"
#include "test/TesterBarrier.h"
#include "test/TesterBase64.h"
#include "test/TesterMMgr.h"
#include "test/TesterZlib.h"

TestManager::TestManager() {}

TestManager::~TestManager() { release_tests(); }

bool TestManager::test() {
  DBG_LOG("testing started");
  register_tests();
  // failed_test stays valid until release_tests() below, so its name can still be logged here.
  TestCase* failed_test = do_tests();
  bool result;
  if (failed_test) {
    DBG_LOG("--------------------------------");
    DBG_LOG("Testing fails; failed at `%s'", failed_test->get_name());
    result = false;
  } else {
    DBG_LOG("testing done, result: OK");
    result = true;
  }
  // Releasing here, and not only in the destructor, lets test() be called again; otherwise
  // register_tests() would meet its own earlier names and abort.
  release_tests();
  return result;
}

void TestManager::register_tests() {
  register_test(new TesterZlib());
  register_test(new TesterBarrier());
  register_test(new TesterMMgr());
  register_test(new TesterBase64());
}

void TestManager::register_test(TestCase* t) {
  // Linear scan against every earlier test. For example, registering "Zlib" after "zlib" matches
  // and aborts.
  for (TestCase* registered : tests) {
    if (ascii_iequals(t->get_name(), registered->get_name())) {
      DBG_LOG("!!! Internal error; two tests with the same name were added.");
      DBG_LOG("Tried to add `%s', but `%s' was already registered.", t->get_name(), registered->get_name());
      // abort() does not flush stdio: the two lines would be lost.
      std::fflush(stdout);
      std::abort();
    }
  }
  tests.push_back(t);
}

TestCase* TestManager::do_tests() {
  DBG_LOG(">>> Test sequence started");
  for (TestCase* t : tests) {
    DBG_LOG(">>> Testing `%s'...", t->get_name());
    if (!t->run()) {
      DBG_LOG(">>> Test `%s' FAILED.", t->get_name());
      return t;
    }
  }
  DBG_LOG(">>> Test sequence finished OK");
  return nullptr;
}

void TestManager::release_tests() {
  // The vector owns the pointers; clearing it afterwards keeps a later call from deleting them a
  // second time.
  for (TestCase* t : tests) delete t;
  tests.clear();
}
