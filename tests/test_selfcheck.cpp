// The start-up self-check: its registry and its four tests.

#include <fx.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "test/TestCase.h"
#include "test/TestManager.h"
#include "test/TesterBarrier.h"
#include "test_support.h"

namespace {

bool contains(const std::vector<std::string>& log, const std::string& message) {
  return std::find(log.begin(), log.end(), message) != log.end();
}

// Whether expected occurs in log in this order, other lines in between.
::testing::AssertionResult in_order(const std::vector<std::string>& log, const std::vector<std::string>& expected) {
  auto at = log.begin();
  for (const std::string& e : expected) {
    at = std::find(at, log.end(), e);
    if (at == log.end()) return ::testing::AssertionFailure() << "missing, or out of order: \"" << e << "\"";
    ++at;
  }
  return ::testing::AssertionSuccess();
}

// What the probe cases of one self-check did.
struct Record {
  std::vector<std::string> ran;
  std::vector<std::string> deleted;
};

class ProbeCase : public TestCase {
 public:
  ProbeCase(Record& record, std::string name, bool pass) : record(record), name(std::move(name)), pass(pass) {}
  ~ProbeCase() override { record.deleted.push_back(name); }
  const char* get_name() override { return name.c_str(); }
  bool run() override {
    record.ran.push_back(name);
    return pass;
  }

 private:
  Record& record;
  std::string name;
  bool pass;
};

// A self-check over probe cases; the case at fail_at fails (none when -1).
class ProbeManager : public TestManager {
 public:
  ProbeManager(Record& record, std::vector<std::string> names, int fail_at)
      : record(record), names(std::move(names)), fail_at(fail_at) {}

 protected:
  void register_tests() override {
    for (size_t i = 0; i < names.size(); ++i)
      register_test(new ProbeCase(record, names[i], static_cast<int>(i) != fail_at));
  }

 private:
  Record& record;
  std::vector<std::string> names;
  int fail_at;
};

// The built-in tests followed by one more case.
class ExtraCaseManager : public TestManager {
 public:
  ExtraCaseManager(Record& record, std::string name) : record(record), name(std::move(name)) {}

 protected:
  void register_tests() override {
    TestManager::register_tests();
    register_test(new ProbeCase(record, name, true));
  }

 private:
  Record& record;
  std::string name;
};

// A barrier test whose fail_at-th worker (counting from 1 over the whole run)
// cannot be started.
class StartFailingBarrier : public TesterBarrier {
 public:
  explicit StartFailingBarrier(int fail_at) : fail_at(fail_at) {}
  int attempts = 0;

 protected:
  bool start_worker(JoinableThread& worker) override {
    if (++attempts == fail_at) return false;
    return TesterBarrier::start_worker(worker);
  }

 private:
  int fail_at;
};

}  // namespace

TEST(SelfCheck, PassesAndLogsEveryTestInOrder) {
  TestManager manager;
  testing::internal::CaptureStdout();
  bool ok = manager.test();
  std::vector<std::string> log = log_messages(testing::internal::GetCapturedStdout());
  EXPECT_TRUE(ok);
  EXPECT_TRUE(in_order(log, {"testing started",
                             ">>> Test sequence started",
                             ">>> Testing `zlib'...",
                             "compress zlib ret=0",
                             "uncompressed size: 512, compressed size: 282, ratio: 55%",
                             "uncompress zlib ret=0",
                             "memcmp: 0",
                             "zlib seems ok",
                             ">>> Testing `barrier'...",
                             "max_entries: 4",
                             "test1 shared_val is 3",
                             "max_entries: 4",
                             "test1 shared_val is 3",
                             "performing test2",
                             "test2 result 1",
                             ">>> Testing `testmmgr'...",
                             "sequencer got 50 jobs in queue",
                             "after block",
                             "after delete last thread",
                             "seems ok!",
                             ">>> Testing `base64'...",
                             "base64: dGVzdGluZyAxIDIgMw=="}));
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[log.size() - 2], ">>> Test sequence finished OK");
  EXPECT_EQ(log.back(), "testing done, result: OK");
}

// A failing case ends the sequence: the cases after it neither run nor are
// logged as run, and every registered case is deleted.
TEST(SelfCheck, StopsAtTheFailingCaseAndDeletesAll) {
  const std::vector<std::string> names = {"first", "second", "third"};
  for (int fail_at = -1; fail_at < 3; ++fail_at) {
    SCOPED_TRACE(fail_at);
    Record record;
    bool ok;
    std::vector<std::string> log;
    {
      ProbeManager manager(record, names, fail_at);
      testing::internal::CaptureStdout();
      ok = manager.test();
      log = log_messages(testing::internal::GetCapturedStdout());
      EXPECT_EQ(record.deleted.size(), names.size());
    }
    EXPECT_EQ(record.deleted.size(), names.size());
    EXPECT_EQ(ok, fail_at < 0);
    size_t ran = fail_at < 0 ? names.size() : static_cast<size_t>(fail_at) + 1;
    EXPECT_EQ(record.ran, std::vector<std::string>(names.begin(), names.begin() + ran));
    for (size_t i = 0; i < names.size(); ++i)
      EXPECT_EQ(contains(log, ">>> Testing `" + names[i] + "'..."), i < ran) << names[i];
    if (fail_at >= 0) {
      const std::string& failed = names[fail_at];
      EXPECT_TRUE(in_order(log, {">>> Test `" + failed + "' FAILED.", std::string(32, '-'),
                                 "Testing fails; failed at `" + failed + "'"}));
      EXPECT_EQ(log.back(), "Testing fails; failed at `" + failed + "'");
      EXPECT_FALSE(contains(log, ">>> Test sequence finished OK"));
      EXPECT_FALSE(contains(log, "testing done, result: OK"));
    }
  }
}

using SelfCheckDeathTest = ::testing::Test;

// The two log lines go to standard output; the child sends them to standard
// error so that the death test can see them.
TEST_F(SelfCheckDeathTest, NameThatDiffersOnlyInLetterCaseAborts) {
  Record record;
  ExtraCaseManager manager(record, "ZLib");
  EXPECT_DEATH(
      {
        dup2(2, 1);
        manager.test();
      },
      "two tests with the same name were added\\.(.|\n)*Tried to add `ZLib', but `zlib' was already registered\\.");
}

// When a worker cannot be started, the workers already waiting at the barrier
// are released and joined: the test fails instead of hanging or leaving
// threads on a destroyed barrier, and no further worker is started.
TEST(SelfCheck, BarrierTestFailsCleanlyWhenAWorkerCannotStart) {
  // test1 runs twice (3 workers each), then test2 starts 6 workers a round.
  const struct {
    int fail_at;
    const char* where;
  } cases[] = {{1, "first worker"}, {3, "third worker of test1"}, {5, "second run of test1"},
               {6 + 2 * 6 + 4, "round 2 of test2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    StartFailingBarrier tester(c.fail_at);
    testing::internal::CaptureStdout();
    bool ok = tester.run();
    std::vector<std::string> log = log_messages(testing::internal::GetCapturedStdout());
    EXPECT_FALSE(ok);
    EXPECT_EQ(tester.attempts, c.fail_at);
    EXPECT_TRUE(contains(log, "ERROR no resources to properly test threads."));
    if (c.fail_at > 6) {
      EXPECT_EQ(log.back(), "test2 result 0");
    }
  }
}
