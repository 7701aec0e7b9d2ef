/*
 * Runs a ThreadQueue on a MultithreadManager thread and blocks until it ends. Each job's flags are
 * read before the manager deletes the jobs. cat_load copies the texts and commits to the tree only
 * after every job succeeded. cat_save opens the target first and lets finish(jobs_ok) decide
 * whether path is replaced.
 */
#include "cat/cat_jobs.h"

#include "async/MultithreadManager.h"
#include "async/ThreadQueue.h"
#include "catalogue/CatalogueLoad.h"
#include "catalogue/CatalogueSave.h"
#include "i18n/i18n.h"
#include "widgets/CustomFXTreeList.h"

bool cat_run_queue(ThreadQueue& q, FXString& error) {
  error = FXString();
  MultithreadManager manager;
  if (!manager.invoke_queue(q, nullptr)) return false;
  manager.block();
  // The flags and messages live in the jobs, which delete_last_thread() deletes.
  bool ok = true;
  ThreadQueue* ran = manager.get_thread_queue();
  for (int i = 0; i < ran->length(); ++i) {
    AsyncOperation* job = ran->get(i);
    // The first job not both finished and successful ends the check; an unfinished job fails with
    // error left empty.
    if (job->was_finished() && job->was_success()) continue;
    if (job->was_finished()) error = job->get_last_error();
    ok = false;
    break;
  }
  manager.delete_last_thread();
  return ok;
}

bool cat_load(FXApp* app, const FXString& path, CustomFXTreeList& tree, BrandingTexts& texts, FXString& error) {
  CatalogueLoad load(app);
  ThreadQueue q;
  load.add_jobs(q, path);
  if (!cat_run_queue(q, error)) {
    // Used when the failed job left no message.
    if (error.empty()) error = getstring(84);
    return false;
  }
  texts = load.texts();
  load.commit(tree);
  return true;
}

bool cat_save(const FXString& path, CustomFXTreeList& tree, const BrandingTexts& texts, FXString& error) {
  error = FXString();
  CatalogueSave save;
  if (!save.open(path)) {
    error = save_failure_report(save, path);
    return false;
  }
  ThreadQueue q;
  save.add_jobs(q, &tree, texts);
  bool jobs_ok = cat_run_queue(q, error);
  // finish runs even after a failed job, so it can discard the partial save.
  if (!save.finish(jobs_ok)) {
    if (error.empty()) error = save_failure_report(save, path);
    return false;
  }
  return true;
}
