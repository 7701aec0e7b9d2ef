/*
 * Turns a job's done and total counts into a fraction clamped to [0, 1].
 */
#include "async/JobProgress.h"

double JobProgress::fraction() const {
  const uint64_t t = get_total();
  if (t == 0) return 0.0;
  const uint64_t d = get_done();
  // done can exceed total when the two are read moments apart; for example, done 120 with total
  // 100 gives 1.0.
  return d >= t ? 1.0 : static_cast<double>(d) / static_cast<double>(t);
}
