// Figures about the catalogue: the statistics window and the duplicates
// window.

#include "DuplicatesWindow.h"
#include "StatsWindow.h"
#include "main.h"
#include "vantis.h"
#include "widgets/CustomFXTreeList.h"

// Each window is built and created on first use only, then kept in its pointer, so later calls
// reopen the same window.
long MainWindow::on_menu_stats(FXObject*, FXSelector, void*) {
  if (!stats_window) {
    stats_window = new StatsWindow(this, this);
    stats_window->create();
  }
  stats_window->open(selected_directory());
  return 1;
}

long MainWindow::on_menu_duplicates(FXObject*, FXSelector, void*) {
  if (!duplicates_window) {
    duplicates_window = new DuplicatesWindow(this, this);
    duplicates_window->create();
  }
  duplicates_window->open();
  return 1;
}

CustomFXTreeItem* MainWindow::selected_directory() const {
  CustomFXTreeItem* item = tree->getCurrentItem();
  // A current file stands for the directory that holds it; with no current item the result is
  // null.
  if (item && !as_dir(item->getData())) item = item->getParent();
  return item;
}
