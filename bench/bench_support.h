#ifndef VANTIS_BENCH_SUPPORT_H
#define VANTIS_BENCH_SUPPORT_H

// Timing and memory of child processes, shared by the benchmarks.

#include <chrono>
#include <vector>

double seconds_since(std::chrono::steady_clock::time_point t0);

struct ChildRun {
  bool ok;
  double seconds;
  long max_rss_kb;
  // User and system time: what a run costs whatever else the machine does.
  double cpu_seconds;
};

// Runs argv (null-terminated) with standard input from in (or inherited)
// and standard output to /dev/null; its wall time and peak resident memory.
// ok when it exited with status 0.
ChildRun run_child(const std::vector<const char*>& argv, const char* in);

// Peak resident memory of argv, measured by a fresh copy of this program
// (see peak_rss_main). A child forked from this process would not do: its
// ru_maxrss starts from the resident size of the parent it was copied from,
// and this process may hold a large catalogue.
ChildRun measure_peak_rss(const std::vector<const char*>& argv);

// The best wall time of runs runs of argv; exits the program when one fails.
// cpu, when given, receives the least processor time of those runs.
double best_child_time(const std::vector<const char*>& argv, const char* in, int runs, double* cpu = nullptr);

const char* verdict(bool met);

double median(std::vector<double> values);

// Commands run side by side: each round runs every command once, in turn, so
// a busy machine slows them alike; ratios are taken within a round and the
// median over the rounds is reported.
struct Contender {
  const char* label;
  std::vector<const char*> argv;
  std::vector<ChildRun> runs;
  // Standard input of the command, when not inherited.
  const char* in = nullptr;
};

// Runs every contender once per round; exits the program when one fails.
void run_rounds(std::vector<Contender>& contenders, int rounds);

// Prints the median ratios of a to b over their rounds, wall clock and
// processor time, with the target's text when there is one.
void print_ratio(const Contender& a, const Contender& b, const char* target);

// The helper mode of measure_peak_rss: a benchmark's main() calls it when its
// arguments are "--peak-rss COMMAND...": runs the command and prints its peak
// resident memory in kB; fails with it.
int peak_rss_main(char** command);

#endif
