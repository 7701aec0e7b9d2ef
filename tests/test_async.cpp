// Jobs, queues, the barrier and the job sequencer.

#include <fx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "async/AsyncOperation.h"
#include "async/MCyclicBarrier.h"
#include "async/MultithreadManager.h"
#include "async/ThreadQueue.h"
#include "gui_harness.h"
#include "test_support.h"

namespace {

const FXlong MS = 1000000;

bool poll_until(const std::function<bool()>& done, int ms = 5000) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return done();
    FXThread::sleep(MS);
  }
  return true;
}

// What the probe jobs of one run did: the order in which they ran and how
// many of them were destroyed. Read only after the sequencer was joined.
struct Ledger {
  std::vector<int> ran;
  int deleted = 0;
};

class ProbeJob : public AsyncOperation {
 public:
  ProbeJob(Ledger& ledger, int id, bool ok = true) : ledger(ledger), id(id), ok(ok), name("job" + std::to_string(id)) {}
  ~ProbeJob() override { ++ledger.deleted; }

  bool run() override {
    ledger.ran.push_back(id);
    return ok;
  }
  const char* get_name() override { return name.c_str(); }

 private:
  Ledger& ledger;
  int id;
  bool ok;
  std::string name;
};

// A job that does not finish before the test opens its gate.
class GateJob : public ProbeJob {
 public:
  GateJob(Ledger& ledger, int id, std::atomic<bool>& open) : ProbeJob(ledger, id), open(open) {}
  bool run() override {
    while (!open) FXThread::sleep(MS);
    return ProbeJob::run();
  }

 private:
  std::atomic<bool>& open;
};

// A manager whose sequencer thread cannot be started while fail_start holds.
class NoThreadManager : public MultithreadManager {
 public:
  bool fail_start = true;
  int attempts = 0;

 protected:
  bool start_thread(JoinableThread& thread) override {
    ++attempts;
    return fail_start ? false : MultithreadManager::start_thread(thread);
  }
};

// Enters a barrier on a thread of its own and tells when it has left.
class Party {
 public:
  explicit Party(MCyclicBarrier& b) : thread([this, &b] {
    b.enter();
    left = true;
  }) {}
  ~Party() { thread.join(); }

  bool has_left() const { return left; }
  bool wait_left() { return poll_until([this] { return has_left(); }); }

 private:
  std::atomic<bool> left{false};
  std::thread thread;
};

}  // namespace

TEST(ThreadQueue, GetOutsideTheQueueGivesNull) {
  Ledger ledger;
  ProbeJob a(ledger, 0), b(ledger, 1);
  ThreadQueue q;
  EXPECT_EQ(q.length(), 0);
  EXPECT_EQ(q.get(0), nullptr);
  q.add(&a);
  q.add(&b);
  EXPECT_EQ(q.length(), 2);
  EXPECT_EQ(q.get(0), &a);
  EXPECT_EQ(q.get(1), &b);
  for (int index : {-1, INT_MIN, 2, 3, INT_MAX}) EXPECT_EQ(q.get(index), nullptr) << "index " << index;
}

TEST(ThreadQueue, DestroyingTheQueueLeavesItsJobsAlive) {
  Ledger ledger;
  ProbeJob* a = new ProbeJob(ledger, 0);
  ProbeJob* b = new ProbeJob(ledger, 1);
  {
    ThreadQueue q;
    q.add(a);
    q.add(b);
    ThreadQueue other;
    other.add(a);
  }
  EXPECT_EQ(ledger.deleted, 0);
  EXPECT_FALSE(a->was_finished());
  EXPECT_FALSE(a->was_success());
  EXPECT_TRUE(a->get_last_error().empty());
  delete a;
  delete b;
}

struct RunCase {
  const char* label;
  std::vector<bool> outcomes;  // what each job's run() returns
  std::vector<int> ran;
  int position;
};

class SequencerRun : public ::testing::TestWithParam<RunCase> {};

// Runs the queue without a GUI signal, so block() is the only way to learn of
// the end; checks order, flags, position, the failure dump and that every job
// is deleted exactly once, also those that never ran.
TEST_P(SequencerRun, RunsInOrderStopsAtFirstFailureAndDeletesEveryJobOnce) {
  const RunCase& c = GetParam();
  const int n = static_cast<int>(c.outcomes.size());
  Ledger ledger;
  std::vector<ProbeJob*> jobs;
  ThreadQueue q;
  for (int i = 0; i < n; ++i) {
    jobs.push_back(new ProbeJob(ledger, i, c.outcomes[i]));
    q.add(jobs.back());
  }

  MultithreadManager mm;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(mm.invoke_queue(q, nullptr));
  mm.block();
  std::vector<std::string> log = log_messages(testing::internal::GetCapturedStdout());

  EXPECT_EQ(ledger.ran, c.ran);
  EXPECT_EQ(mm.get_current_thread_queue_position(), c.position);
  for (int i = 0; i < n; ++i) {
    bool ran = i < static_cast<int>(c.ran.size());
    EXPECT_EQ(jobs[i]->was_finished(), ran) << "job " << i;
    EXPECT_EQ(jobs[i]->was_success(), ran && c.outcomes[i]) << "job " << i;
  }

  EXPECT_NE(std::find(log.begin(), log.end(), "sequencer got " + std::to_string(n) + " jobs in queue"), log.end());
  auto dump = std::find(log.begin(), log.end(), "error detected - dumping jobs");
  bool failed = std::find(c.outcomes.begin(), c.outcomes.end(), false) != c.outcomes.end();
  ASSERT_EQ(dump != log.end(), failed);
  if (failed) {
    ASSERT_GE(log.end() - dump, n + 1);
    for (int i = 0; i < n; ++i) {
      bool ran = i < static_cast<int>(c.ran.size());
      std::string line = "job job" + std::to_string(i) + " fin=" + (ran ? "1" : "0") +
                         ", succ=" + (ran && c.outcomes[i] ? "1" : "0");
      EXPECT_EQ(dump[i + 1], line);
    }
  }

  EXPECT_EQ(ledger.deleted, 0);
  mm.delete_last_thread();
  EXPECT_EQ(ledger.deleted, n);
  EXPECT_EQ(mm.get_thread_queue(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, SequencerRun,
                         ::testing::Values(RunCase{"all_succeed", {true, true, true}, {0, 1, 2}, 3},
                                           RunCase{"second_fails", {true, false, true}, {0, 1}, 2},
                                           RunCase{"first_fails", {false, true}, {0}, 1},
                                           RunCase{"last_fails", {true, false}, {0, 1}, 2},
                                           RunCase{"empty", {}, {}, 0}),
                         [](const ::testing::TestParamInfo<RunCase>& info) { return info.param.label; });

// The position rises while the queue runs, and the sequencer works on its own
// copy: a job added to the caller's queue afterwards is not run.
TEST(Sequencer, ReportsPositionWhileRunningAndIgnoresLaterAdditions) {
  Ledger ledger;
  std::atomic<bool> open{false};
  ThreadQueue q;
  q.add(new ProbeJob(ledger, 0));
  q.add(new GateJob(ledger, 1, open));
  q.add(new ProbeJob(ledger, 2));

  MultithreadManager mm;
  ASSERT_TRUE(mm.invoke_queue(q, nullptr));
  EXPECT_TRUE(poll_until([&] { return mm.get_current_thread_queue_position() == 1; }));
  FXThread::sleep(50 * MS);
  EXPECT_EQ(mm.get_current_thread_queue_position(), 1);
  ASSERT_NE(mm.get_thread_queue(), nullptr);
  EXPECT_EQ(mm.get_thread_queue()->length(), 3);

  Ledger late_ledger;
  ProbeJob late(late_ledger, 3);
  q.add(&late);
  open = true;
  mm.block();
  EXPECT_EQ(mm.get_current_thread_queue_position(), 3);
  mm.delete_last_thread();

  EXPECT_EQ(ledger.ran, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(ledger.deleted, 3);
  EXPECT_TRUE(late_ledger.ran.empty());
  EXPECT_FALSE(late.was_finished());
}

// A thread that cannot be started must not leave invoke_queue waiting at the
// start barrier; the jobs are deleted there, once, and the manager is idle
// and usable again.
TEST(Sequencer, ThreadStartFailureReturnsFalseAndDeletesTheJobs) {
  Ledger ledger;
  ThreadQueue q;
  for (int i = 0; i < 3; ++i) q.add(new ProbeJob(ledger, i));

  NoThreadManager mm;
  EXPECT_FALSE(mm.invoke_queue(q, nullptr));
  EXPECT_EQ(mm.attempts, 1);
  EXPECT_TRUE(ledger.ran.empty());
  EXPECT_EQ(ledger.deleted, 3);
  EXPECT_EQ(mm.get_thread_queue(), nullptr);
  EXPECT_EQ(mm.get_current_thread_queue_position(), 0);
  mm.delete_last_thread();
  EXPECT_EQ(ledger.deleted, 3);

  Ledger second;
  ThreadQueue q2;
  q2.add(new ProbeJob(second, 0));
  mm.fail_start = false;
  ASSERT_TRUE(mm.invoke_queue(q2, nullptr));
  mm.delete_last_thread();
  EXPECT_EQ(second.ran, (std::vector<int>{0}));
  EXPECT_EQ(second.deleted, 1);
}

TEST(Barrier, TwoPartiesTheFirstStaysUntilTheSecondArrives) {
  MCyclicBarrier b(2);
  Party first(b);
  FXThread::sleep(100 * MS);
  EXPECT_FALSE(first.has_left());
  auto t0 = std::chrono::steady_clock::now();
  b.enter();
  // The completing party still waits one polling period.
  EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(1));
  EXPECT_TRUE(first.wait_left());
}

TEST(Barrier, OnePartyLeavesOnItsOwn) {
  MCyclicBarrier b(1);
  Party only(b);
  EXPECT_TRUE(only.wait_left());
}

// After a complete cycle the barrier lets everyone through until reset();
// after reset() a barrier for three holds its first two arrivals again.
TEST(Barrier, StaysOpenAfterACycleUntilReset) {
  MCyclicBarrier b(3);
  {
    Party p1(b), p2(b);
    b.enter();
    EXPECT_TRUE(p1.wait_left());
    EXPECT_TRUE(p2.wait_left());
  }
  {
    Party again(b);
    EXPECT_TRUE(again.wait_left());
  }
  b.enter();

  b.reset();
  Party p1(b), p2(b);
  FXThread::sleep(100 * MS);
  EXPECT_FALSE(p1.has_left());
  EXPECT_FALSE(p2.has_left());
  b.enter();
  EXPECT_TRUE(p1.wait_left());
  EXPECT_TRUE(p2.wait_left());
}

TEST(Barrier, AddedArrivalsReleaseTheWaitingParties) {
  MCyclicBarrier b(4);
  Party waiting(b);
  FXThread::sleep(50 * MS);
  EXPECT_FALSE(waiting.has_left());
  b.add_arrivals(3);
  EXPECT_TRUE(waiting.wait_left());
}

namespace {

// Records each delivery of the sequencer's done signal: the thread it ran
// on and the flags of the watched job at that moment.
class DoneTarget : public FXObject {
  FXDECLARE(DoneTarget)

 public:
  enum { ID_DONE = 1 };

  long on_done(FXObject*, FXSelector, void*) {
    ++count;
    thread = FXThread::current();
    watched_finished = watched->was_finished();
    watched_success = watched->was_success();
    return 1;
  }

  AsyncOperation* watched = nullptr;
  int count = 0;
  FXThreadID thread = 0;
  bool watched_finished = false;
  bool watched_success = true;
};

FXDEFMAP(DoneTarget) DoneTargetMap[] = {
    FXMAPFUNC(SEL_IO_READ, DoneTarget::ID_DONE, DoneTarget::on_done),
};
FXIMPLEMENT(DoneTarget, FXObject, DoneTargetMap, ARRAYNUMBER(DoneTargetMap))

}  // namespace

using SequencerGuiTest = GuiTest;

// Also after a failed job the signal comes exactly once, on the GUI thread,
// with the flags already final.
TEST_F(SequencerGuiTest, DoneSignalArrivesOnceOnTheGuiThread) {
  Ledger ledger;
  ThreadQueue q;
  q.add(new ProbeJob(ledger, 0));
  ProbeJob* failing = new ProbeJob(ledger, 1, false);
  q.add(failing);
  q.add(new ProbeJob(ledger, 2));

  DoneTarget target;
  target.watched = failing;
  FXGUISignal sig(app(), &target, DoneTarget::ID_DONE);
  MultithreadManager mm;
  ASSERT_TRUE(mm.invoke_queue(q, &sig));
  EXPECT_TRUE(pump_until([&] { return target.count > 0; }));
  pump_for(200);
  EXPECT_EQ(target.count, 1);
  EXPECT_EQ(target.thread, FXThread::current());
  EXPECT_TRUE(target.watched_finished);
  EXPECT_FALSE(target.watched_success);
  mm.delete_last_thread();
  EXPECT_EQ(ledger.deleted, 3);
}
