// Exchanging catalogues with other programs: exports for spreadsheets,
// disk-usage tools and web browsers, and imports of disk-usage tools'
// exports.

#include "ProgressWindow.h"
#include "async/ThreadQueue.h"
#include "branding.h"
#include "catalogue/CatalogueImport.h"
#include "catalogue/catalogue_path.h"
#include "exchange/catalogue_export.h"
#include "i18n/i18n.h"
#include "main.h"
#include "threads/ExportOp.h"
#include "vantis.h"
#include "widgets/CustomFXTreeList.h"

namespace {

// The formats in the order of the export dialog's file types (string 277).
const ExportFormat TYPES[] = {ExportFormat::csv, ExportFormat::ncdu, ExportFormat::html};

ExportFormat format_of_type(FXint type) { return TYPES[type >= 0 && type < 3 ? type : 0]; }

// The format whose extension the name ends with, in any letter case
// (".htm" too); false when it ends with none of them.
bool format_of_name(const FXString& name, ExportFormat& format) {
  const FXString ext = FXPath::extension(name).lower();
  if (ext == "csv")
    format = ExportFormat::csv;
  else if (ext == "json")
    format = ExportFormat::ncdu;
  else if (ext == "html" || ext == "htm")
    format = ExportFormat::html;
  else
    return false;
  return true;
}

}  // namespace

// The file is written aside and replaces an existing one only when it is
// complete; the catalogue on screen is only read.
long MainWindow::on_menu_export(FXObject*, FXSelector, void*) {
  FXFileDialog dialog(this, getstring(276));
  dialog.setPatternList(getstring(277));
  dialog.setCurrentPattern(export_type);
  // The catalogue's own name without an extension, so that the file type
  // chosen in the dialog decides it.
  dialog.setFilename(catalogue_file.empty() ? file_dialog_start(catalogue_file, last_folder)
                                            : FXPath::stripExtension(catalogue_file));
  if (!dialog.execute(PLACEMENT_OWNER)) return 1;
  const FXString chosen = dialog.getFilename();
  if (chosen.empty()) return 1;
  export_type = dialog.getCurrentPattern();
  last_folder = FXPath::directory(chosen);
  // A name with a format's extension says the format; any other name gets
  // the extension of the file type chosen.
  ExportFormat format = format_of_type(export_type);
  const FXString path = format_of_name(chosen, format) ? chosen : chosen + export_extension(format);
  if (replaces_another_file(path, FXString()) && !may_replace_file(path)) return 1;
  export_to(path, format);
  return 1;
}

bool MainWindow::export_to(const FXString& path, ExportFormat format) {
  ThreadQueue queue;
  queue.add(new ExportOp(tree, current_branding(), format, path));
  ProgressWindow progress(this, &queue);
  progress.execute(PLACEMENT_OWNER);
  if (!progress.was_success()) return false;
  FXMessageBox::information(this, MBOX_OK, getstring(2), "%s", getstring(280));
  return true;
}

long MainWindow::on_menu_import(FXObject*, FXSelector, void*) {
  if (!may_replace_catalogue()) return 1;
  const FXString path =
      FXFileDialog::getOpenFilename(this, getstring(278), file_dialog_start(FXString(), last_folder), getstring(279));
  if (path.empty()) return 1;
  last_folder = FXPath::directory(path);
  import_catalogue(path);
  return 1;
}

// The imported catalogue is built aside and replaces the one on screen only
// when the whole export was read; it has not been saved yet.
bool MainWindow::import_catalogue(const FXString& path) {
  CatalogueImport import(getApp());
  ThreadQueue queue;
  import.add_jobs(queue, path);
  ProgressWindow progress(this, &queue);
  progress.execute(PLACEMENT_OWNER);
  if (!progress.was_success()) return false;

  release_catalogue();
  import.commit(*tree);
  catalogue_file = FXString();
  show_new_catalogue();
  dirty = true;
  FXMessageBox::information(this, MBOX_OK, getstring(2), "%s",
                            CatalogueImport::summary_text(import.counts()).text());
  return true;
}
