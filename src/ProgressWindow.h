#ifndef VANTIS_PROGRESS_WINDOW_H
#define VANTIS_PROGRESS_WINDOW_H

#include <fx.h>
#include <FXPNGIcon.h>
#include <fxkeys.h>

#include <vector>

class MultithreadManager;
class ThreadQueue;

// The modal dialog through which every long operation runs: it lists the
// jobs of a queue, marks the one in progress, ticks off the finished ones,
// reports a failure and closes itself. The user cannot close it. The bar
// gives each job an equal share and moves within the share of the job in
// progress as far as that job reports (AsyncOperation::get_progress()).
class ProgressWindow : public FXDialogBox {
  FXDECLARE(ProgressWindow)

 protected:
  ProgressWindow() {}

 public:
  ThreadQueue* tq = nullptr;
  MultithreadManager* mm = nullptr;
  FXPNGIcon* arrow_icon = nullptr;
  FXPNGIcon* check_icon = nullptr;
  FXPNGIcon* error_icon = nullptr;
  FXFont* bold_font = nullptr;
  FXFont* default_font = nullptr;
  FXVerticalFrame* rows = nullptr;
  FXProgressBar* progress = nullptr;
  FXGUISignal* sig = nullptr;
  std::vector<FXLabel*> lab_array;
  bool success = true;

  enum {
    ID_FIRST = FXDialogBox::ID_LAST,
    ID_PROGRESS,
    ID_WORK_DONE,
    ID_UPDATE_PROGRESS,
    ID_CLOSE_DELAY,
    ID_LAST
  };

  // The bar's units per job: fine enough that a long job moves the bar by
  // less than a pixel at a time.
  static constexpr FXuint STEPS_PER_JOB = 1000;

  ProgressWindow(FXComposite* owner, ThreadQueue* tq);
  virtual ~ProgressWindow();

  virtual void create();

  // Meaningful once execute() has returned.
  bool was_success() const { return success; }

  void update_progress(bool forced);

  // Running the queue
  long on_map(FXObject*, FXSelector, void*);
  long on_update_progress(FXObject*, FXSelector, void*);
  long on_work_done(FXObject*, FXSelector, void*);
  long on_close_delay(FXObject*, FXSelector, void*);

  // Keeping the dialog open until the run is over
  long on_key_press(FXObject*, FXSelector, void*);
  long on_cancel(FXObject*, FXSelector, void*);
  long on_close(FXObject*, FXSelector, void*);

 private:
  // The run starts at the first map only; a second map must not run the jobs again.
  bool started = false;
  // Set by the closing timer: until then nothing may end the dialog.
  bool may_close = false;

  void finish();
  // Finished jobs count whole; the job in progress adds the part it reports,
  // short of its whole share, so the job index read back from the bar stays
  // the one running.
  FXuint bar_value();
};

#endif
