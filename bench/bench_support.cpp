/*
 * Runs benchmark commands as child processes. run_child forks, sends output to /dev/null, takes
 * wall time from the parent's clock, and takes memory and processor time from wait4.
 * measure_peak_rss re-executes this program with --peak-rss; its peak_rss_main calls run_child and
 * prints the peak on a pipe that the parent reads. best_child_time and run_rounds repeat runs and
 * end the program on any failure, and print_ratio reports medians of per-round ratios.
 */
#include "bench_support.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

ChildRun run_child(const std::vector<const char*>& argv, const char* in) {
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    int null_fd = ::open("/dev/null", O_WRONLY);
    dup2(null_fd, STDOUT_FILENO);
    if (in) {
      int in_fd = ::open(in, O_RDONLY);
      // Exit codes 126 for an unreadable input and 127 for a failed exec both make ok false in the
      // parent.
      if (in_fd < 0) _exit(126);
      dup2(in_fd, STDIN_FILENO);
    }
    execvp(argv[0], const_cast<char* const*>(argv.data()));
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return {false, 0, 0, 0};
  // ru_maxrss is in kB on Linux, and processor time is user plus system time.
  auto secs = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return {WIFEXITED(status) && WEXITSTATUS(status) == 0, seconds_since(t0), usage.ru_maxrss,
          secs(usage.ru_utime) + secs(usage.ru_stime)};
}

ChildRun measure_peak_rss(const std::vector<const char*>& argv) {
  int fds[2];
  if (pipe(fds) != 0) return {false, 0, 0, 0};
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    close(fds[1]);
    std::vector<const char*> helper{"/proc/self/exe", "--peak-rss"};
    helper.insert(helper.end(), argv.begin(), argv.end());
    execv(helper[0], const_cast<char* const*>(helper.data()));
    _exit(127);
  }
  close(fds[1]);
  char text[64] = {0};
  // A single read of at most 63 bytes takes the helper's one line, and the zeroed buffer keeps it
  // terminated for atol. The wall time includes the helper process.
  ssize_t n = pid > 0 ? read(fds[0], text, sizeof text - 1) : -1;
  close(fds[0]);
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || n <= 0) return {false, 0, 0, 0};
  double seconds = seconds_since(t0);
  return {WIFEXITED(status) && WEXITSTATUS(status) == 0, seconds, std::atol(text), 0};
}

double best_child_time(const std::vector<const char*>& argv, const char* in, int runs, double* cpu) {
  double best = 1e30;
  for (int i = 0; i < runs; ++i) {
    ChildRun run = run_child(argv, in);
    if (!run.ok) {
      std::fprintf(stderr, "benchmark: %s failed\n", argv[0]);
      std::exit(1);
    }
    best = std::min(best, run.seconds);
    // The first run sets *cpu, and later runs keep the smaller value.
    if (cpu) *cpu = i == 0 ? run.cpu_seconds : std::min(*cpu, run.cpu_seconds);
  }
  return best;
}

const char* verdict(bool met) { return met ? "met" : "MISSED"; }

int peak_rss_main(char** command) {
  std::vector<const char*> argv(command, command + 1);
  for (char** word = command + 1; *word; ++word) argv.push_back(*word);
  // run_child's execvp needs the word list to end with a null pointer.
  argv.push_back(nullptr);
  ChildRun run = run_child(argv, nullptr);
  std::printf("%ld\n", run.max_rss_kb);
  return run.ok ? 0 : 1;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  // For example, {3, 1, 2, 4} sorts to a middle pair of 2 and 3, giving 2.5.
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void run_rounds(std::vector<Contender>& contenders, int rounds) {
  for (int r = 0; r < rounds; ++r) {
    for (Contender& c : contenders) {
      ChildRun run = run_child(c.argv, c.in);
      if (!run.ok) {
        std::fprintf(stderr, "%s failed\n", c.label);
        std::exit(1);
      }
      c.runs.push_back(run);
    }
  }
}

void print_ratio(const Contender& a, const Contender& b, const char* target) {
  std::vector<double> wall, cpu, a_wall;
  for (size_t i = 0; i < a.runs.size(); ++i) {
    // Runs are paired by index, so b needs at least as many runs as a, and each round's ratio is
    // taken before the median.
    wall.push_back(a.runs[i].seconds / b.runs[i].seconds);
    cpu.push_back(a.runs[i].cpu_seconds / b.runs[i].cpu_seconds);
    a_wall.push_back(a.runs[i].seconds);
  }
  std::printf("  %-34s %5.2f s   / %-26s ratio %.2f wall, %.2f cpu%s%s\n", a.label, median(a_wall), b.label,
              median(wall), median(cpu), target ? "   " : "", target ? target : "");
}

