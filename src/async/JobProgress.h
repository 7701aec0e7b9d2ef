#ifndef VANTIS_JOB_PROGRESS_H
#define VANTIS_JOB_PROGRESS_H

#include <atomic>
#include <cstdint>

// How far one job has got: a count of work done against a total, in a unit
// the job chooses (compressed bytes read, entries written, entries found).
// Whatever works for the job writes it (the job's own thread, or a helper
// thread the job runs); the progress window reads it on the GUI thread while
// the job runs. Each value is one relaxed atomic, so a report costs a plain
// store and never a lock; a reader may see done and total from moments
// apart, which fraction() absorbs. A job that never reports stays at 0.
class JobProgress {
 public:
  JobProgress() = default;
  JobProgress(const JobProgress&) = delete;
  JobProgress& operator=(const JobProgress&) = delete;

  // 0 means the total is not known (yet).
  void set_total(uint64_t n) { total.store(n, std::memory_order_relaxed); }
  void set_done(uint64_t n) { done.store(n, std::memory_order_relaxed); }

  uint64_t get_total() const { return total.load(std::memory_order_relaxed); }
  uint64_t get_done() const { return done.load(std::memory_order_relaxed); }

  // done / total within [0, 1]; 0 while the total is unknown.
  double fraction() const;

 private:
  std::atomic<uint64_t> done{0};
  std::atomic<uint64_t> total{0};
};

#endif
