#ifndef VANTIS_ASYNC_OPERATION_H
#define VANTIS_ASYNC_OPERATION_H

#include <fx.h>

#include <atomic>

#include "async/JobProgress.h"

class SequencerThread;

// One unit of background work (a job). A job is created with new by the code
// that builds its queue and is deleted by the sequencer that ran it.
class AsyncOperation {
  friend class SequencerThread;

 public:
  AsyncOperation();
  virtual ~AsyncOperation();

  // Does the work on the sequencer's thread; true on success. A failing job
  // may first put a message for the user into last_error.
  virtual bool run() = 0;
  // Display name, valid for the job's whole life.
  virtual const char* get_name() = 0;

  bool was_success() const { return success.load(); }
  bool was_finished() const { return finished.load(); }
  FXString& get_last_error() { return last_error; }
  // How far run() has got; a long job reports into it as it works, and the
  // progress window moves its bar within the job.
  JobProgress& get_progress() { return progress; }

 protected:
  FXString last_error;
  JobProgress progress;

 private:
  // Written only by the sequencer thread, read by the GUI thread while the
  // queue runs: atomic, so the polling reader never races the writer.
  // The sequencer stores finished before success.
  std::atomic<bool> success;
  std::atomic<bool> finished;
};

#endif
