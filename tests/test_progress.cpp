#include <fx.h>
#include <fxkeys.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ProgressWindow.h"
#include "async/AsyncOperation.h"
#include "async/JobProgress.h"
#include "async/ThreadQueue.h"
#include "gui_harness.h"
#include "i18n/i18n.h"

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<int> g_runs{0};
std::atomic<int> g_deleted{0};

// A job that sleeps sleep_ms, and when it has a gate, also waits until the
// test opens it (for at most ten seconds), so that the test can look at the
// dialog while the job is surely still running.
class Job : public AsyncOperation {
 public:
  Job(const char* name, bool result, const char* error = "", int sleep_ms = 0,
      const std::atomic<bool>* gate = nullptr)
      : name(name), result(result), error(error), sleep_ms(sleep_ms), gate(gate) {}
  ~Job() override { ++g_deleted; }
  bool run() override {
    ++g_runs;
    if (sleep_ms) FXThread::sleep(static_cast<FXTime>(sleep_ms) * 1000000);
    for (int ms = 0; gate && !*gate && ms < 10000; ++ms) FXThread::sleep(1000000);
    if (!result) last_error = error.c_str();
    return result;
  }
  const char* get_name() override { return name.c_str(); }

 private:
  std::string name;
  bool result;
  std::string error;
  int sleep_ms;
  const std::atomic<bool>* gate;
};

// A progress window that notes the closing delay it armed when the run was
// over: the delay is read from the timer itself, so the check does not
// depend on how fast a loaded machine gets through the rest.
class ObservedProgressWindow : public ProgressWindow {
  FXDECLARE(ObservedProgressWindow)

 protected:
  ObservedProgressWindow() {}

 public:
  ObservedProgressWindow(FXComposite* owner, ThreadQueue* q) : ProgressWindow(owner, q) {}

  long on_work_done_observed(FXObject* sender, FXSelector sel, void* ptr) {
    long handled = ProgressWindow::on_work_done(sender, sel, ptr);
    close_delay_ms = getApp()->hasTimeout(this, ID_CLOSE_DELAY) ? getApp()->remainingTimeout(this, ID_CLOSE_DELAY)
                                                                 : -1;
    return handled;
  }

  long close_delay_ms = -2;  // -2: the run never ended; -1: no closing timer
};

FXDEFMAP(ObservedProgressWindow) ObservedProgressWindowMap[] = {
    FXMAPFUNC(SEL_IO_READ, ProgressWindow::ID_WORK_DONE, ObservedProgressWindow::on_work_done_observed),
};
FXIMPLEMENT(ObservedProgressWindow, ProgressWindow, ObservedProgressWindowMap,
            ARRAYNUMBER(ObservedProgressWindowMap))

// Reports its work in quarters, and after each report waits until the test
// says the window has shown it, so that the bar is seen at every step
// whatever the speed of the machine.
class SteppingJob : public AsyncOperation {
 public:
  std::atomic<int> seen{0};
  bool run() override {
    progress.set_total(4);
    for (int step = 1; step <= 3; ++step) {
      progress.set_done(static_cast<uint64_t>(step));
      for (int waited = 0; seen.load() < step && waited < 20000; ++waited) FXThread::sleep(1000000);
    }
    return true;
  }
  const char* get_name() override { return "stepping"; }
};

class ProgressWindowTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    if (IsSkipped()) return;
    g_runs = 0;
    g_deleted = 0;
    owner = std::make_unique<FXMainWindow>(app(), "owner", nullptr, nullptr, DECOR_ALL, 0, 0, 400, 300);
    owner->create();
    owner->show(PLACEMENT_SCREEN);
    pump();
  }
  void TearDown() override {
    owner.reset();
    GuiTest::TearDown();
  }

  // Runs the dialog modally over q; returns how long execute() took.
  long run_dialog(ProgressWindow& dlg) {
    auto start = Clock::now();
    dlg.execute(PLACEMENT_OWNER);
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
  }

  std::unique_ptr<FXMainWindow> owner;
};

}  // namespace

TEST_F(ProgressWindowTest, OneJobShowsArrowThenCheckAndClosesAboutOneSecondLater) {
  ThreadQueue q;
  q.add(new Job("only", true, "", 400));
  ObservedProgressWindow dlg(owner.get(), &q);
  bool saw_arrow = false;
  TimerHandle watch = when([&] {
    if (dlg.lab_array[0]->getIcon() == dlg.arrow_icon && dlg.lab_array[0]->getFont() == dlg.bold_font)
      saw_arrow = true;
    return saw_arrow;
  }, 20, 3000);
  long ms = run_dialog(dlg);
  cancel(watch);
  EXPECT_TRUE(saw_arrow);
  EXPECT_TRUE(dlg.was_success());
  EXPECT_EQ(dlg.lab_array[0]->getIcon(), dlg.check_icon);
  EXPECT_EQ(dlg.lab_array[0]->getFont(), dlg.default_font);
  EXPECT_EQ(dlg.progress->getProgress(), dlg.progress->getTotal());
  EXPECT_EQ(g_runs, 1);
  EXPECT_EQ(g_deleted, 1);
  EXPECT_GT(dlg.close_delay_ms, 100);
  EXPECT_LE(dlg.close_delay_ms, 1000);
  EXPECT_GE(ms, 400 + 1000);
}

TEST_F(ProgressWindowTest, FailingMiddleJobIsReportedOnceAndMarked) {
  Internationalization* t = Internationalization::instance();
  FXString with_text;
  with_text.format(t->getstring(88), "disk on fire");
  struct Case {
    const char* error;
    FXString expected;
  } cases[] = {{"disk on fire", with_text}, {"", FXString(t->getstring(87))}};
  for (const Case& c : cases) {
    g_runs = 0;
    g_deleted = 0;
    ThreadQueue q;
    q.add(new Job("first", true));
    q.add(new Job("second", false, c.error));
    q.add(new Job("third", true));
    ObservedProgressWindow dlg(owner.get(), &q);
    int boxes = 0;
    FXString shown;
    FXString caption;
    TimerHandle answer = when([&] {
      FXWindow* box = modal_window();
      if (!box || box == &dlg) return false;
      ++boxes;
      shown = message_box_text(box);
      caption = static_cast<FXTopWindow*>(box)->getTitle();
      return answer_modal(FXMessageBox::ID_CLICKED_OK);
    });
    long ms = run_dialog(dlg);
    cancel(answer);
    EXPECT_FALSE(dlg.was_success());
    EXPECT_EQ(boxes, 1);
    EXPECT_STREQ(shown.text(), c.expected.text());
    EXPECT_STREQ(caption.text(), t->getstring(1));
    EXPECT_EQ(dlg.lab_array[0]->getIcon(), dlg.check_icon);
    EXPECT_EQ(dlg.lab_array[1]->getIcon(), dlg.error_icon);
    EXPECT_EQ(dlg.lab_array[2]->getIcon(), nullptr);
    EXPECT_EQ(dlg.progress->getProgress(), dlg.progress->getTotal());
    EXPECT_EQ(g_runs, 2);
    EXPECT_EQ(g_deleted, 3);
    // The box was dismissed inside the completion handler; the delay that
    // follows is the short one.
    EXPECT_GT(dlg.close_delay_ms, 0);
    EXPECT_LE(dlg.close_delay_ms, 100);
    EXPECT_GE(ms, 100);
  }
}

TEST_F(ProgressWindowTest, EscapeCancelAndCloseCannotEndItEarly) {
  std::atomic<bool> gate{false};
  ThreadQueue q;
  q.add(new Job("slow", true, "", 0, &gate));
  ProgressWindow dlg(owner.get(), &q);
  bool poked = false;
  bool open_after_pokes = false;
  TimerHandle poke = after(150, [&] {
    FXEvent ev;
    ev.type = SEL_KEYPRESS;
    ev.code = KEY_Escape;
    dlg.handle(&dlg, FXSEL(SEL_KEYPRESS, 0), &ev);
    dlg.handle(&dlg, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    dlg.handle(&dlg, FXSEL(SEL_CLOSE, 0), nullptr);
    // A second map must not run the queue again.
    dlg.handle(&dlg, FXSEL(SEL_MAP, 0), nullptr);
    poked = true;
    open_after_pokes = dlg.shown() && modal_window() == &dlg;
    gate = true;
  });
  long ms = run_dialog(dlg);
  cancel(poke);
  EXPECT_TRUE(poked);
  EXPECT_TRUE(open_after_pokes);
  EXPECT_TRUE(dlg.was_success());
  EXPECT_EQ(g_runs, 1);
  EXPECT_GE(ms, 150 + 1000);
}

TEST_F(ProgressWindowTest, JobFinishedBeforeFirstRefreshStillGetsTheArrowFirst) {
  ThreadQueue q;
  std::atomic<bool> gate{false};
  q.add(new Job("quick", true));
  q.add(new Job("slow", true, "", 0, &gate));
  ProgressWindow dlg(owner.get(), &q);
  bool arrow_on_first = false;
  bool later_check_then_arrow = false;
  TimerHandle watch = when([&] {
    if (dlg.lab_array[0]->getIcon() == dlg.arrow_icon) arrow_on_first = true;
    if (dlg.lab_array[0]->getIcon() == dlg.check_icon && dlg.lab_array[1]->getIcon() == dlg.arrow_icon)
      later_check_then_arrow = true;
    // The slow job ends once the state sought has been seen.
    if (later_check_then_arrow) gate = true;
    return later_check_then_arrow;
  }, 5, 10000);
  run_dialog(dlg);
  cancel(watch);
  EXPECT_TRUE(arrow_on_first);
  EXPECT_TRUE(later_check_then_arrow);
}

TEST_F(ProgressWindowTest, BarMovesWithinTheJobAsItReports) {
  ThreadQueue q;
  SteppingJob* stepping = new SteppingJob;
  q.add(stepping);
  q.add(new Job("after", true));
  ProgressWindow dlg(owner.get(), &q);
  const FXuint share = ProgressWindow::STEPS_PER_JOB;
  std::vector<FXuint> values;
  bool arrow_left_first_row = false;
  TimerHandle watch = when([&] {
    const FXuint v = dlg.progress->getProgress();
    if (v >= share) return true;
    if (values.empty() || values.back() != v) values.push_back(v);
    // The refresh after the bar moved within the first job keeps the arrow there.
    if (v > 0 && dlg.lab_array[1]->getIcon() == dlg.arrow_icon) arrow_left_first_row = true;
    const int step = static_cast<int>(v * 4 / share);
    if (step > stepping->seen) stepping->seen = step;
    return false;
  }, 10, 30000);
  run_dialog(dlg);
  cancel(watch);
  EXPECT_TRUE(dlg.was_success());
  EXPECT_FALSE(arrow_left_first_row);
  // Every quarter the job reported, in order, and nothing beyond its share.
  std::vector<FXuint> within;
  for (FXuint v : values)
    if (v > 0) within.push_back(v);
  EXPECT_EQ(within, (std::vector<FXuint>{share / 4, share / 2, share * 3 / 4}));
  EXPECT_EQ(dlg.progress->getTotal(), 2 * share);
  EXPECT_EQ(dlg.progress->getProgress(), dlg.progress->getTotal());
}

TEST(JobProgress, FractionStaysWithinZeroAndOne) {
  struct Case {
    uint64_t done, total;
    double fraction;
  } cases[] = {{0, 0, 0.0}, {5, 0, 0.0}, {0, 8, 0.0}, {2, 8, 0.25}, {8, 8, 1.0}, {9, 8, 1.0}};
  for (const Case& c : cases) {
    JobProgress p;
    p.set_total(c.total);
    p.set_done(c.done);
    EXPECT_DOUBLE_EQ(p.fraction(), c.fraction) << c.done << "/" << c.total;
  }
}
