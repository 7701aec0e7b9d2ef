// Keeping the catalogue true to its disc: updating it from the disk,
// comparing it with another catalogue file, and what it records of where it
// was scanned from.

#include "ChangesWindow.h"
#include "CreateTreeWindow.h"
#include "ProgressWindow.h"
#include "async/ThreadQueue.h"
#include "branding.h"
#include "catalogue/CatalogueDiff.h"
#include "catalogue/CatalogueScan.h"
#include "catalogue/CatalogueUpdate.h"
#include "catalogue/catalogue_path.h"
#include "catalogue/display_text.h"
#include "catalogue/source_text.h"
#include "catalogue/tree_table.h"
#include "i18n/i18n.h"
#include "main.h"
#include "threads/CompareOp.h"
#include "vantis.h"
#include "widgets/CustomFXTreeList.h"

namespace {
// The line above the changes: the folder scanned, or the file compared with.
FXString header_line(int format, const FXString& where) {
  FXString shown;
  append_readable(shown, where.text(), static_cast<size_t>(where.length()));
  FXString line;
  line.format(getstring(format), shown.text());
  return line;
}
}  // namespace

// The scan runs in the create-tree dialog, which starts at the folder the
// catalogue records; the changes are shown, and the updated catalogue takes
// the place of the one on screen only when the user accepts them. It keeps
// the owner's texts (the comments of vanished entries added to them) and
// the file it came from, and is not saved yet.
long MainWindow::on_menu_update(FXObject*, FXSelector, void*) {
  CreateTreeWindow dialog(this, scan_fs);
  dialog.prepare_update(tree, catalogue_source, tree_has_checksums(*tree));
  if (!dialog.execute(PLACEMENT_OWNER) || !dialog.scan()) return 1;

  CatalogueScan& scan = *dialog.scan();
  CatalogueUpdate& update = *dialog.update();
  if (!scan.result().problems.empty())
    FXMessageBox::error(this, MBOX_OK, getstring(1), "%s", CatalogueScan::problems_text(scan.result()).text());
  BrandingTexts texts = current_branding();
  texts.comments = update.comments_text(texts.comments, scan.source().scan_time);
  ChangesWindow changes(this, this, update.diff(), header_line(338, scan.source().path), [&] {
    release_catalogue();
    scan.commit(*tree, texts);
    show_new_catalogue();
    dirty = true;
  });
  changes.set_vanished(update.vanished().size());
  changes.execute(PLACEMENT_OWNER);
  return 1;
}

// The other file is read and compared in the progress window; the catalogue
// on screen stays as it is.
long MainWindow::on_menu_compare(FXObject*, FXSelector, void*) {
  FXString path = FXFileDialog::getOpenFilename(this, getstring(314), file_dialog_start(catalogue_file, last_folder),
                                                getstring(6));
  if (path.empty()) return 1;
  last_folder = FXPath::directory(path);
  EntryTable shown;
  fill_table_from_tree(*tree, shown);
  EntryTable other;
  std::unique_ptr<CatalogueDiff> diff;
  ThreadQueue queue;
  queue.add(new CompareOp(path, shown, other, diff));
  ProgressWindow progress(this, &queue);
  progress.execute(PLACEMENT_OWNER);
  if (!progress.was_success() || !diff) return 1;
  ChangesWindow changes(this, this, *diff, header_line(348, path));
  changes.execute(PLACEMENT_OWNER);
  return 1;
}

long MainWindow::on_menu_catalogue_about(FXObject*, FXSelector, void*) {
  FXMessageBox::information(this, MBOX_OK, getstring(336), "%s", source_description(catalogue_source).text());
  return 1;
}
