// Opening and saving catalogues from the main window.

#include <utility>

#include "ProgressWindow.h"
#include "DuplicatesWindow.h"
#include "SearchWindow.h"
#include "StatsWindow.h"
#include "async/ThreadQueue.h"
#include "branding.h"
#include "catalogue/CatalogueLoad.h"
#include "catalogue/CatalogueSave.h"
#include "catalogue/catalogue_path.h"
#include "debug.h"
#include "error_reason.h"
#include "i18n/i18n.h"
#include "main.h"
#include "vantis.h"
#include "widgets/BrandingPanel.h"
#include "widgets/CustomFXTreeList.h"
#include "widgets/SizeMapView.h"

long MainWindow::on_menu_load(FXObject*, FXSelector, void*) {
  if (!may_replace_catalogue()) return 1;
  FXString path = FXFileDialog::getOpenFilename(this, getstring(48), file_dialog_start(catalogue_file, last_folder),
                                                getstring(6));
  if (path.empty()) return 1;
  last_folder = FXPath::directory(path);
  load_catalogue(path);
  return 1;
}

namespace {
// Gives each button of w (at any depth) that sends one of the selectors the
// caption of its string.
template <size_t N>
void relabel_buttons(FXWindow* w, const std::pair<FXSelector, int> (&captions)[N]) {
  for (FXWindow* child = w->getFirst(); child; child = child->getNext()) {
    if (child->isMemberOf(FXMETACLASS(FXButton)))
      for (const auto& c : captions)
        if (child->getSelector() == c.first) static_cast<FXButton*>(child)->setText(getstring(c.second));
    relabel_buttons(child, captions);
  }
}
}  // namespace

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

  release_catalogue();
  load.commit(*tree);
  catalogue_file = FXPath::absolute(path);
  set_add_to_library_on_save(false);
  // Before the title is shown: deriving the marks counted as a change.
  dirty = false;
  show_new_catalogue();
  if (!branding_welcome_message.empty())
    FXMessageBox::information(this, MBOX_OK, getstring(2), "%s", branding_welcome_message.text());
  return true;
}

void MainWindow::show_new_catalogue() {
  show_catalogue_texts();
  tree->recalc();
  tree->update();
  fill_filelist_items(tree->getCurrentItem());
  if (size_map_visible) size_map->follow(tree->getCurrentItem() ? tree->getCurrentItem() : tree->getFirstItem());
}

void MainWindow::release_catalogue() {
  forget_list();
  size_map->forget();
  if (search_window) search_window->catalogue_replaced();
  if (stats_window) stats_window->catalogue_replaced();
  if (duplicates_window) duplicates_window->catalogue_replaced();
}

bool MainWindow::may_replace_file(const FXString& path) {
  FXString question;
  question.format(getstring(127), path.text());
  question.append('\n');
  question.append(getstring(203));
  return FXMessageBox::question(this, MBOX_YES_NO, getstring(126), "%s", question.text()) == MBOX_CLICKED_YES;
}

bool MainWindow::may_replace_catalogue() { return may_lose_changes(389); }

bool MainWindow::may_lose_changes(int question) {
  if (!dirty) return true;
  // The toolkit does not translate these buttons' captions: they are set here.
  FXMessageBox box(this, getstring(11), getstring(question), nullptr, MBOX_SAVE_CANCEL_DONTSAVE);
  const std::pair<FXSelector, int> captions[] = {
      {FXMessageBox::ID_CLICKED_SAVE, 391}, {FXMessageBox::ID_CLICKED_NO, 392}, {FXMessageBox::ID_CLICKED_CANCEL, 10}};
  relabel_buttons(&box, captions);
  switch (box.execute(PLACEMENT_OWNER)) {
    case MBOX_CLICKED_SAVE:
      return save_with_dialog();
    case MBOX_CLICKED_NO:
      return true;
    default:
      return false;
  }
}

long MainWindow::on_menu_save(FXObject*, FXSelector, void*) {
  save_with_dialog();
  return 1;
}

bool MainWindow::save_with_dialog() {
  FXString chosen = FXFileDialog::getSaveFilename(this, getstring(17), file_dialog_start(catalogue_file, last_folder),
                                                  getstring(6));
  if (chosen.empty()) return false;
  last_folder = FXPath::directory(chosen);
  FXString path = with_catalogue_extension(chosen);
  if (replaces_another_file(path, catalogue_file) && !may_replace_file(path)) return false;
  return save_catalogue(path);
}

// The file is written aside and put in place only when every byte of it
// reached the disk; until then the previous file stays as it was.
bool MainWindow::save_catalogue(const FXString& path) {
  DBG_LOG("outfile: %s", path.text());
  CatalogueSave save;
  if (!save.open(path)) {
    FXMessageBox::error(this, MBOX_OK, getstring(1), "%s", save_failure_report(save, path).text());
    return false;
  }
  ThreadQueue queue;
  save.add_jobs(queue, tree, current_branding());
  ProgressWindow progress(this, &queue);
  progress.execute(PLACEMENT_OWNER);
  const bool jobs_ok = progress.was_success();
  if (!save.finish(jobs_ok)) {
    // A failed job has been reported by the progress window already.
    if (jobs_ok) FXMessageBox::error(this, MBOX_OK, getstring(1), "%s", save_failure_report(save, path).text());
    return false;
  }
  dirty = false;
  catalogue_file = FXPath::absolute(path);
  catalogue_saved(catalogue_file);
  FXMessageBox::information(this, MBOX_OK, getstring(2), "%s", getstring(58));
  return true;
}
