// Opening and saving catalogues from the main window.

#include "ProgressWindow.h"
#include "async/ThreadQueue.h"
#include "branding.h"
#include "catalogue/CatalogueLoad.h"
#include "catalogue/CatalogueSave.h"
#include "catalogue/catalogue_path.h"
#include "debug.h"
#include "i18n/i18n.h"
#include "main.h"
#include "vantis.h"
#include "widgets/BrandingPanel.h"
#include "widgets/CustomFXTreeList.h"

long MainWindow::on_menu_load(FXObject*, FXSelector, void*) {
  if (!may_replace_catalogue()) return 1;
  FXString path = FXFileDialog::getOpenFilename(this, getstring(48), ".", getstring(6));
  if (!path.empty()) load_catalogue(path);
  return 1;
}

long MainWindow::on_load_initial(FXObject*, FXSelector, void*) {
  if (fn) load_catalogue(fn);
  return 1;
}

// The new catalogue is built aside and replaces the one on screen only when
// it was read completely: a failed load leaves tree, texts, banner and the
// unsaved-changes flag as they were.
bool MainWindow::load_catalogue(const FXString& path) {
  CatalogueLoad load(getApp());
  ThreadQueue queue;
  load.add_jobs(queue, path);
  ProgressWindow progress(this, &queue);
  progress.execute(PLACEMENT_OWNER);
  if (!progress.was_success()) return false;

  forget_list();
  load.commit(*tree);
  show_new_catalogue();
  dirty = false;
  if (!branding_welcome_message.empty())
    FXMessageBox::information(this, MBOX_OK, getstring(2), "%s", branding_welcome_message.text());
  return true;
}

void MainWindow::show_new_catalogue() {
  branding_banner->set_disk_name(disk);
  branding_banner->set_user_name(user);
  branding_banner->update_header();
  tree->recalc();
  tree->update();
  fill_filelist_items(tree->getCurrentItem());
}

bool MainWindow::may_replace_catalogue() {
  return !dirty || FXMessageBox::question(this, MBOX_YES_NO, getstring(11), "%s", getstring(202)) == MBOX_CLICKED_YES;
}

long MainWindow::on_menu_save(FXObject*, FXSelector, void*) {
  FXString path = FXFileDialog::getSaveFilename(this, getstring(17), ".", getstring(6));
  if (!path.empty()) save_catalogue(with_catalogue_extension(path));
  return 1;
}

// The file is written aside and put in place only when every byte of it
// reached the disk; until then the previous file stays as it was.
bool MainWindow::save_catalogue(const FXString& path) {
  DBG_LOG("outfile: %s", path.text());
  CatalogueSave save;
  if (!save.open(path)) {
    FXMessageBox::error(this, MBOX_OK, getstring(1), "%s", getstring(55));
    return false;
  }
  ThreadQueue queue;
  save.add_jobs(queue, tree, current_branding());
  ProgressWindow progress(this, &queue);
  progress.execute(PLACEMENT_OWNER);
  const bool jobs_ok = progress.was_success();
  if (!save.finish(jobs_ok)) {
    // A failed job has been reported by the progress window already.
    if (jobs_ok) FXMessageBox::error(this, MBOX_OK, getstring(1), "%s", getstring(55));
    return false;
  }
  dirty = false;
  FXMessageBox::information(this, MBOX_OK, getstring(2), "%s", getstring(58));
  return true;
}
