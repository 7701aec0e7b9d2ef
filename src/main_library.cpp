// The library of catalogues from the main window: its window, opening the
// entries it finds, and keeping it in step with the catalogues saved here.

#include <unistd.h>

#include "LibraryWindow.h"
#include "catalogue/entry_locator.h"
#include "debug.h"
#include "i18n/i18n.h"
#include "library/LibraryTasks.h"
#include "main.h"
#include "vantis.h"
#include "widgets/CustomFXTreeList.h"

LibraryTasks* MainWindow::library() {
  if (!library_tasks && !library_file.empty()) library_tasks.reset(new LibraryTasks(library_file));
  if (!library_tasks) {
    FXString text;
    text.format(getstring(349), "~/.local/share/vantis/library.sqlite3", "HOME");
    FXMessageBox::error(this, MBOX_OK, getstring(1), "%s", text.text());
  }
  return library_tasks.get();
}

long MainWindow::on_menu_library(FXObject*, FXSelector, void*) {
  LibraryTasks* tasks = library();
  if (!tasks) return 1;
  if (!library_window) {
    library_window = new LibraryWindow(this, this, tasks);
    library_window->create();
  }
  library_window->open();
  return 1;
}

// The catalogue on screen is kept when it is the one wanted: its marks and
// comments may have changed since it was saved.
bool MainWindow::open_library_entry(const FXString& catalogue, uint32_t number, const std::string& path) {
  if (FXPath::absolute(catalogue) != get_catalogue_file()) {
    if (!may_replace_catalogue() || !load_catalogue(catalogue)) return false;
  }
  CustomFXTreeItem* item = find_entry(*tree, number, path);
  if (!item) {
    FXString text;
    text.format(getstring(387), path.c_str());
    FXMessageBox::error(this, MBOX_OK, getstring(1), "%s", text.text());
    return false;
  }
  show_entry(item);
  return true;
}

void MainWindow::catalogue_saved(const FXString& path) {
  const bool add = add_on_save;
  add_on_save = false;
  // Without a library file to name, only a wish to add is worth a word; a
  // library that was never made holds nothing to index again.
  if (!add && (library_file.empty() || access(library_file.c_str(), F_OK) != 0)) return;
  LibraryTasks* tasks = library();
  if (!tasks) return;
  DBG_LOG("library: %s %s", add ? "adding" : "indexing again if known", path.text());
  tasks->run(add ? LibraryTasks::Kind::add : LibraryTasks::Kind::index_if_known, {path.text()});
}
