// The search window, and what it asks of the main window: showing an entry
// in the tree and the file list, and marking entries it found.

#include "SearchWindow.h"
#include "catalogue/marking.h"
#include "debug.h"
#include "main.h"
#include "vantis.h"
#include "widgets/CustomFXTreeList.h"
#include "widgets/FileList.h"
#include "widgets/SizeMapView.h"

long MainWindow::on_menu_search(FXObject*, FXSelector, void*) {
  if (!search_window) {
    search_window = new SearchWindow(this, this);
    search_window->create();
  }
  search_window->open();
  return 1;
}

CustomFXTreeItem* MainWindow::first_entry() const { return tree->getFirstItem(); }

// The list follows the tree as a click in the tree would make it follow,
// but the tree is changed without notifications, so nothing is listed twice.
void MainWindow::show_entry(CustomFXTreeItem* item) {
  if (!item) return;
  DBG_LOG("showing entry %p", static_cast<void*>(item));
  if (!file_list_visible) on_file_list_toggle_shown(this, FXSEL(SEL_COMMAND, ID_FILE_LIST_TOGGLE_SHOWN), NULL);
  for (FXTreeItem* up = item->getParent(); up; up = up->getParent()) tree->expandTree(up, FALSE);
  tree->killSelection(FALSE);
  tree->setCurrentItem(item, FALSE);
  tree->selectItem(item, FALSE);
  CustomFXTreeItem* directory = item->getParent();
  fill_filelist_items(directory ? directory : item);
  // A pane that was hidden, and summary labels with new texts, change the
  // sizes of the list and the tree: they scroll once they have their final
  // ones.
  layout();
  tree->makeItemVisible(item);
  if (directory) sync_filelist_to_tree();
  if (size_map_visible) size_map->reveal(item);
}

void MainWindow::mark_entries(const std::vector<CustomFXTreeItem*>& items, bool flag) {
  if (!set_marks(items, flag)) return;
  dirty = true;
  update_list_lite();
  tree->recalc();
  tree->update();
}
