// Threads are joined for real and release what they used: many runs of each
// kind of thread in one process leave its address space and resident memory
// flat. A thread that is never joined keeps its whole stack (8 MiB of address
// space) mapped for the life of the process.

#include <fx.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "ProgressWindow.h"
#include "async/JoinableThread.h"
#include "async/MultithreadManager.h"
#include "async/ThreadQueue.h"
#include "debug.h"
#include "main.h"
#include "test/TestManager.h"
#include "test_support.h"
#include "threads/TestingThread.h"
#include "vantis.h"
#include "widgets/CustomFXTreeList.h"

namespace {

const FXlong MS = 1000000;
const std::string SAMPLE = std::string(VANTIS_SOURCE_DIR) + "/samples/demo.vantis";

#ifdef __SANITIZE_ADDRESS__
extern "C" void __sanitizer_purge_allocator();
#endif

struct Memory {
  long size_kb = -1;  // VmSize: the address space
  long rss_kb = -1;   // VmRSS: resident memory
};

// AddressSanitizer keeps freed blocks in quarantine, up to 256 MB, to catch
// late uses; emptied after every run, freed memory does not count as used.
void release_freed_memory() {
#ifdef __SANITIZE_ADDRESS__
  __sanitizer_purge_allocator();
#endif
}

Memory process_memory() {
  Memory m;
  std::ifstream status("/proc/self/status");
  std::string key;
  long value;
  while (status >> key) {
    if (key == "VmSize:" && status >> value) m.size_kb = value;
    if (key == "VmRSS:" && status >> value) m.rss_kb = value;
  }
  return m;
}

// Runs work `warmup` times to fill the caches (allocator arenas, the C
// library's cache of thread stacks, the toolkit's fonts and dialogs, the
// sanitizers' own tables), then `times` times, and expects the address space
// to grow by less than two thread stacks (one leaked stack alone is 8 MiB)
// and resident memory by less than 8 MiB over those.
// measured, when given, runs between the warm-up and the counted runs.
void expect_flat(const char* what, int warmup, int times, const std::function<void()>& work,
                 const std::function<void()>& measured = nullptr) {
  const long size_margin_kb = 16 * 1024;
  const long rss_margin_kb = 8 * 1024;
  log_set_enabled(false);
  auto run = [&work](int n) {
    for (int i = 0; i < n && !::testing::Test::HasFatalFailure(); ++i) {
      work();
      release_freed_memory();
    }
  };
  run(warmup);
  if (measured) measured();
  Memory before = process_memory();
  run(times);
  Memory after = process_memory();
  log_set_enabled(true);
  ASSERT_GT(before.size_kb, 0);
  ASSERT_GT(before.rss_kb, 0);
  std::printf("%s x%d: VmSize %ld -> %ld kB, VmRSS %ld -> %ld kB\n", what, times, before.size_kb, after.size_kb,
              before.rss_kb, after.rss_kb);
  EXPECT_LT(after.size_kb - before.size_kb, size_margin_kb) << what;
  EXPECT_LT(after.rss_kb - before.rss_kb, rss_margin_kb) << what;
}

pid_t task_id() { return static_cast<pid_t>(syscall(SYS_gettid)); }

bool task_exists(pid_t tid) { return access(("/proc/self/task/" + std::to_string(tid)).c_str(), F_OK) == 0; }

// A thread that returns at once and tells which kernel task it was.
class QuickThread : public JoinableThread {
 public:
  std::atomic<pid_t> tid{0};

 protected:
  FXint run() override {
    tid = task_id();
    return 0;
  }
};

// A thread that says when it is inside run() and then stays there for a
// while: deleting it must not wait for it.
std::atomic<bool> g_inside{false};

class LingeringThread : public JoinableThread {
 protected:
  FXint run() override {
    g_inside = true;
    FXThread::sleep(10000 * MS);
    return 0;
  }
};

class NopJob : public AsyncOperation {
 public:
  bool run() override { return true; }
  const char* get_name() override { return "nop"; }
};

}  // namespace

// The case the toolkit's own join() gets wrong: the thread is over (its task
// is gone) before the owner joins it. join() still joins, exactly once, and
// the stacks of 200 such threads do not stay behind.
TEST(JoinableThread, JoinsThreadsThatFinishedFirst) {
  expect_flat(
      "threads that finished before join", 10, 200,
      [] {
        QuickThread t;
        ASSERT_TRUE(t.start());
        ASSERT_TRUE(t.joinable());
        for (int ms = 0; (t.tid == 0 || task_exists(t.tid)) && ms < 10000; ++ms) FXThread::sleep(MS);
        ASSERT_NE(t.tid, 0);
        ASSERT_FALSE(task_exists(t.tid));
        EXPECT_TRUE(t.join());
        EXPECT_FALSE(t.joinable());
        EXPECT_FALSE(t.join());
      });
}

TEST(JoinableThread, ThreadNeverStartedHasNothingToJoin) {
  QuickThread t;
  EXPECT_FALSE(t.joinable());
  EXPECT_FALSE(t.join());
}

using JoinableThreadDeathTest = ::testing::Test;

TEST_F(JoinableThreadDeathTest, DeletingAStartedThreadThatWasNotJoinedStops) {
  EXPECT_DEATH(
      {
        dup2(2, 1);
        LingeringThread* t = new LingeringThread;
        t->start();
        while (!g_inside) FXThread::sleep(MS);
        delete t;
      },
      "!started");
}

TEST(ThreadLifetime, ThousandSequencerRunsLeaveMemoryFlat) {
  expect_flat(
      "sequencer runs", 10, 1000,
      [] {
        ThreadQueue q;
        q.add(new NopJob);
        q.add(new NopJob);
        MultithreadManager mm;
        ASSERT_TRUE(mm.invoke_queue(q, nullptr));
        mm.delete_last_thread();
      });
}

// The self-check starts 306 worker threads and a sequencer per run.
TEST(ThreadLifetime, SelfCheckRunsLeaveMemoryFlat) {
  expect_flat(
      "self-checks", 1, 3,
      [] {
        TestManager manager;
        ASSERT_TRUE(manager.test());
      });
}

using StartupLifetime = GuiTest;

// Each start-up runs the testing and the monitor thread.
TEST_F(StartupLifetime, StartUpsLeaveMemoryFlat) {
  GraphicsProvider gfx;
  TestingThread::self_check = [] { return true; };
  expect_flat(
      "start-ups", 5, 50,
      [this, &gfx] {
        MainWindow* window = new MainWindow(app(), &gfx, nullptr, nullptr, 0, true);
        window->create();
        EXPECT_TRUE(pump_until([window] { return window->shown(); }, 20000));
        EXPECT_EQ(window->testing_thread, nullptr);
        delete window;
        pump();
      });
}

namespace {

// Answers the dialogs of the load and save commands: the file dialog with
// path, message boxes with their first button (Yes to replacing the copy
// saved before, OK to the others), and a progress window whose run is over
// is closed at once instead of after its closing delay.
TimerHandle answer_with(const std::string& path, int& progress_windows) {
  return when(
      [&path, &progress_windows] {
        FXWindow* w = modal_window();
        if (!w) return false;
        if (w->isMemberOf(FXMETACLASS(FXFileDialog))) {
          FXFileDialog* fd = static_cast<FXFileDialog*>(w);
          fd->setFilename(path.c_str());
          fd->handle(fd, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
        } else if (w->isMemberOf(FXMETACLASS(FXMessageBox))) {
          answer_modal(FXMessageBox::ID_CLICKED_YES);
        } else if (w->isMemberOf(FXMETACLASS(ProgressWindow))) {
          ProgressWindow* pw = static_cast<ProgressWindow*>(w);
          if (test_app()->hasTimeout(pw, ProgressWindow::ID_CLOSE_DELAY)) {
            ++progress_windows;
            test_app()->removeTimeout(pw, ProgressWindow::ID_CLOSE_DELAY);
            pw->handle(pw, FXSEL(SEL_TIMEOUT, ProgressWindow::ID_CLOSE_DELAY), nullptr);
          }
        }
        return false;
      },
      5, 600000);
}

class LoadSaveLifetime : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    if (IsSkipped()) return;
    char pattern[] = "/tmp/vantis-life-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    ASSERT_TRUE(pump_until([this] { return window->shown(); }));
  }
  void TearDown() override {
    if (!dir.empty()) std::system(("rm -rf '" + dir + "'").c_str());
    MainWindowFixture::TearDown();
  }

  void command(FXSelector id, const std::string& path) {
    TimerHandle answering = answer_with(path, progress_windows);
    window->handle(window, FXSEL(SEL_COMMAND, id), nullptr);
    cancel(answering);
  }

  std::string dir;
  int progress_windows = 0;
};

int open_descriptors() {
  int n = 0;
  DIR* fds = opendir("/proc/self/fd");
  if (!fds) return -1;
  while (dirent* entry = readdir(fds))
    if (entry->d_name[0] != '.') ++n;
  closedir(fds);
  return n - 1;  // the descriptor of the listing itself
}

}  // namespace

// Every load and save runs its jobs on a sequencer thread of its own, and
// opens the catalogue file, a socket pair and a decompressing thread, or a
// temporary file beside the target: none of them may stay behind. A
// thousand rounds take two minutes under AddressSanitizer: the sanitizer
// and debug builds run a hundred, an optimised build (Release) the thousand.
TEST_F(LoadSaveLifetime, ThousandLoadsAndSavesLeaveMemoryAndDescriptorsFlat) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || !defined(NDEBUG)
  const int rounds = 100;
#else
  const int rounds = 1000;
#endif
  const std::string copy = dir + "/copy.vantis";
  int descriptors_before = -1;
  expect_flat(
      "loads and saves", 10, rounds,
      [this, &copy] {
        command(MainWindow::ID_MENU_LOAD_REPORT, SAMPLE);
        command(MainWindow::ID_MENU_SAVE_REPORT, copy);
      },
      [&descriptors_before] { descriptors_before = open_descriptors(); });
  const int descriptors_after = open_descriptors();
  std::printf("open descriptors: %d -> %d\n", descriptors_before, descriptors_after);
  EXPECT_GT(descriptors_before, 0);
  EXPECT_EQ(descriptors_after, descriptors_before);
  EXPECT_EQ(progress_windows, 2 * (10 + rounds));
  EXPECT_NE(tree->getFirstItem(), nullptr);
  EXPECT_NE(gunzip(copy).find("</vantis>"), std::string::npos);
}
