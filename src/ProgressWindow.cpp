/*
 * Runs a ThreadQueue's jobs on a MultithreadManager and shows them as one label row per job above
 * a bar. The first map hands the queue and an FXGUISignal to the manager. A timer then redraws the
 * rows and the bar by polling the manager's position and the running job's own progress. When the
 * signal fires, on_work_done does a last forced redraw, reports each failed job and calls
 * finish(), which starts a short timer. That timer is the only path that sets may_close, so until
 * then keys, the close box and cancel commands are swallowed.
 */
#include "ProgressWindow.h"

#include "async/AsyncOperation.h"
#include "async/MultithreadManager.h"
#include "async/ThreadQueue.h"
#include "debug.h"
#include "i18n/i18n.h"
#include "images.h"

// Return and Escape reach the dialog as ID_ACCEPT and ID_CANCEL. Both are routed to on_cancel, so
// neither of them can end the run early.
FXDEFMAP(ProgressWindow) ProgressWindowMap[] = {
    FXMAPFUNC(SEL_MAP, 0, ProgressWindow::on_map),
    FXMAPFUNC(SEL_TIMEOUT, ProgressWindow::ID_UPDATE_PROGRESS, ProgressWindow::on_update_progress),
    FXMAPFUNC(SEL_IO_READ, ProgressWindow::ID_WORK_DONE, ProgressWindow::on_work_done),
    FXMAPFUNC(SEL_TIMEOUT, ProgressWindow::ID_CLOSE_DELAY, ProgressWindow::on_close_delay),
    FXMAPFUNC(SEL_KEYPRESS, 0, ProgressWindow::on_key_press),
    FXMAPFUNC(SEL_COMMAND, FXDialogBox::ID_CANCEL, ProgressWindow::on_cancel),
    FXMAPFUNC(SEL_COMMAND, FXDialogBox::ID_ACCEPT, ProgressWindow::on_cancel),
    FXMAPFUNC(SEL_CLOSE, 0, ProgressWindow::on_close),
};

FXIMPLEMENT(ProgressWindow, FXDialogBox, ProgressWindowMap, ARRAYNUMBER(ProgressWindowMap))

ProgressWindow::ProgressWindow(FXComposite* owner, ThreadQueue* queue)
    : FXDialogBox(owner, getstring(85), DECOR_TITLE | DECOR_BORDER, 0, 0, 0, 0, 10, 10, 10, 10, 4, 4),
      tq(queue) {
  rows = new FXVerticalFrame(this, LAYOUT_FILL, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
  new FXLabel(rows, getstring(86), NULL, LABEL_NORMAL | JUSTIFY_LEFT | ICON_BEFORE_TEXT | LAYOUT_FILL_X, 0, 0, 0, 0,
              0, 0, 0, 10);
  // An empty queue makes no rows and gives the bar a total of 0.
  const int jobs = tq->length();
  for (int i = 0; i < jobs; ++i) {
    AsyncOperation* job = tq->get(i);
    lab_array.push_back(new FXLabel(rows, job ? job->get_name() : "", NULL,
                                    LABEL_NORMAL | JUSTIFY_LEFT | ICON_BEFORE_TEXT | LAYOUT_FILL_X, 0, 0, 0, 0, 2,
                                    2, 2, 2));
  }
  new FXLabel(rows, "", NULL, LABEL_NORMAL | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 2, 2, 2, 2);
  progress = new FXProgressBar(rows, this, ID_PROGRESS, PROGRESSBAR_NORMAL | FRAME_SUNKEN | LAYOUT_FILL_X, 0, 0, 0,
                               0, 2, 2, 2, 2);
  // Example: 3 jobs give a total of 3000 units, and job 1 owns units 1000 to 1999.
  progress->setTotal(static_cast<FXuint>(jobs) * STEPS_PER_JOB);

  // The icons and the bold font are only built here; create() makes their resources once the
  // window itself is created.
  arrow_icon = new FXPNGIcon(getApp(), raw_blue_arrow);
  check_icon = new FXPNGIcon(getApp(), raw_check_icon);
  error_icon = new FXPNGIcon(getApp(), raw_error_icon);
  // The normal font is the one the job rows were given; an empty queue has
  // no rows, and then the rows frame's font stands in.
  default_font = lab_array.empty() ? rows->getApp()->getNormalFont() : lab_array.front()->getFont();
  FXFontDesc desc;
  default_font->getFontDesc(desc);
  desc.weight = FXFont::Bold;
  // The bold font is a copy of the rows' normal font with only the weight changed, so bold rows
  // keep the same face and size.
  bold_font = new FXFont(getApp(), desc);

  // The signal is handed to the manager at the first map. When it is signalled, it delivers
  // SEL_IO_READ with ID_WORK_DONE to this window on the GUI thread.
  sig = new FXGUISignal(getApp(), this, ID_WORK_DONE, NULL);
  mm = new MultithreadManager();
}

ProgressWindow::~ProgressWindow() {
  // Removes both timers so that a pending timeout cannot reach the deleted window.
  getApp()->removeTimeout(this, ID_UPDATE_PROGRESS);
  getApp()->removeTimeout(this, ID_CLOSE_DELAY);
  // A dialog destroyed before its run ended must not leave the sequencer
  // running on jobs and a signal that are about to go away.
  if (mm) mm->delete_last_thread();
  delete mm;
  delete sig;
  delete arrow_icon;
  delete check_icon;
  delete error_icon;
  delete bold_font;
}

void ProgressWindow::create() {
  FXDialogBox::create();
  arrow_icon->create();
  check_icon->create();
  error_icon->create();
  bold_font->create();
}

//
// Running the queue
//

long ProgressWindow::on_map(FXObject*, FXSelector, void*) {
  if (started) return 1;
  started = true;
  // A false result means the sequencer never started, so no ID_WORK_DONE will come.
  if (!mm->invoke_queue(*tq, sig)) {
    // The jobs are gone with the thread that could not start; the run
    // counts as a failure of the first job.
    DBG_LOG("the job sequencer could not be started");
    success = false;
    FXMessageBox::error(this, MBOX_OK, getstring(1), "%s", getstring(87));
    // Closing goes through on_close_delay even on this failure, because that is the only place
    // that sets may_close.
    getApp()->addTimeout(this, ID_CLOSE_DELAY, 100);
    return 1;
  }
  // The first redraw comes after 10 ms; update_progress then re-arms the timer every 100 ms.
  getApp()->addTimeout(this, ID_UPDATE_PROGRESS, 10);
  return 1;
}

// Every call re-arms the 100 ms timer, so callers that want it stopped must remove it again
// afterwards. A forced call is the final redraw: no arrow, and a check or an error icon on each
// finished job.
void ProgressWindow::update_progress(bool forced) {
  const int n = static_cast<int>(lab_array.size());
  // The job that the previous refresh showed in progress.
  const int p = static_cast<int>(progress->getProgress() / STEPS_PER_JOB);
  for (int i = 0; i < n; ++i) {
    AsyncOperation* job = tq->get(i);
    FXLabel* row = lab_array[i];
    const bool fin = job && job->was_finished();
    const bool succ = job && job->was_success();
    if (forced) {
      row->setFont(default_font);
      row->setIcon(fin ? (succ ? check_icon : error_icon) : NULL);
      DBG_LOG("force updating job %ld/%ld (%s): fin=%d,succ=%d", static_cast<long>(i), static_cast<long>(n),
              job ? job->get_name() : "", fin ? 1 : 0, succ ? 1 : 0);
    } else if (i == p) {
      row->setIcon(arrow_icon);
      row->setFont(bold_font);
    } else {
      row->setFont(default_font);
      row->setIcon(fin ? check_icon : NULL);
    }
  }
  progress->setProgress(bar_value());
  getApp()->addTimeout(this, ID_UPDATE_PROGRESS, 100);
}

// Example: at position 2 a job reporting 0.4 adds 400, giving 2400. If it reports 1.0 but is not
// finished yet, its 1000 is clamped to 999, giving 2999. A finished job at that position adds
// nothing.
FXuint ProgressWindow::bar_value() {
  const int position = mm->get_current_thread_queue_position();
  FXuint value = static_cast<FXuint>(position) * STEPS_PER_JOB;
  AsyncOperation* job = tq->get(position);
  if (job && !job->was_finished()) {
    const FXuint part = static_cast<FXuint>(job->get_progress().fraction() * STEPS_PER_JOB);
    value += part < STEPS_PER_JOB ? part : STEPS_PER_JOB - 1;
  }
  return value;
}

long ProgressWindow::on_update_progress(FXObject*, FXSelector, void*) {
  update_progress(false);
  return 1;
}

long ProgressWindow::on_work_done(FXObject*, FXSelector, void*) {
  DBG_LOG("work done!");
  // The timer is removed before and after the forced redraw, because update_progress re-arms it.
  getApp()->removeTimeout(this, ID_UPDATE_PROGRESS);
  update_progress(true);
  getApp()->removeTimeout(this, ID_UPDATE_PROGRESS);
  // The run counts as a success unless a finished job reports failure. Each such job gets its own
  // message, with its last error text when there is one.
  success = true;
  // Reads the manager's queue, not tq. If the manager returns no queue, nothing is reported and
  // the run counts as a success.
  ThreadQueue* run = mm->get_thread_queue();
  for (int i = 0; run && i < run->length(); ++i) {
    AsyncOperation* job = run->get(i);
    if (!job || !job->was_finished() || job->was_success()) continue;
    success = false;
    if (!job->get_last_error().empty())
      FXMessageBox::error(this, MBOX_OK, getstring(1), getstring(88), job->get_last_error().text());
    else
      FXMessageBox::error(this, MBOX_OK, getstring(1), "%s", getstring(87));
  }
  finish();
  return 1;
}

// Fills the bar whatever the jobs reported. A successful run stays on screen for one second; after
// a failure, whose messages were already shown, the dialog closes after 100 ms.
void ProgressWindow::finish() {
  mm->delete_last_thread();
  progress->setProgress(progress->getTotal());
  getApp()->addTimeout(this, ID_CLOSE_DELAY, success ? 1000 : 100);
}

// may_close must be set before the cancel, or on_cancel would swallow it.
long ProgressWindow::on_close_delay(FXObject*, FXSelector, void*) {
  may_close = true;
  handle(this, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), NULL);
  return 1;
}

//
// Keeping the dialog open until the run is over
//

long ProgressWindow::on_key_press(FXObject* sender, FXSelector sel, void* ptr) {
  const FXEvent* ev = static_cast<const FXEvent*>(ptr);
  // Escape and both Enter keys are dropped; every other key gets the dialog's normal handling.
  if (ev->code == KEY_Escape || ev->code == KEY_Return || ev->code == KEY_KP_Enter) return 1;
  return FXDialogBox::handle(sender, sel, ptr);
}

long ProgressWindow::on_cancel(FXObject* sender, FXSelector sel, void* ptr) {
  // Until the closing timer fires, both ID_CANCEL and ID_ACCEPT are swallowed.
  if (!may_close) return 1;
  return FXDialogBox::handle(sender, sel, ptr);
}

// The close box never closes the dialog; only the closing timer does.
long ProgressWindow::on_close(FXObject*, FXSelector, void*) { return 1; }
