#ifndef VANTIS_CAT_JOBS_H
#define VANTIS_CAT_JOBS_H

// Loading and saving a catalogue without a display, with the viewer's own
// jobs run by the job sequencer: what vantis-cat and the benchmark share.

#include <fx.h>

#include "branding.h"

class CustomFXTreeList;
class ThreadQueue;

// Runs the jobs of q on a sequencer thread and waits for the end; the jobs
// are deleted afterwards. False when a job failed or the thread could not be
// started; error then holds the failed job's last_error (empty when the job
// left none).
bool cat_run_queue(ThreadQueue& q, FXString& error);

// Loads the catalogue file path into tree and texts as the viewer's load
// command does, directory marks derived. tree keeps what it had when the
// load fails; error then holds the message for the user (string 83, 84 or
// the failed job's own).
bool cat_load(FXApp* app, const FXString& path, CustomFXTreeList& tree, BrandingTexts& texts, FXString& error);

// Saves tree and texts to path as the viewer's save command does; path is
// replaced only when the whole save succeeded. On failure error holds the
// failed job's last_error, or string 55.
bool cat_save(const FXString& path, CustomFXTreeList& tree, const BrandingTexts& texts, FXString& error);

#endif
