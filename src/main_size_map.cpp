// The size map beside the tree: showing and hiding its pane, and saving
// its picture as a PNG file.

#include "catalogue/catalogue_path.h"
#include "debug.h"
#include "i18n/i18n.h"
#include "main.h"
#include "vantis.h"
#include "widgets/CustomFXTreeList.h"
#include "widgets/SizeMapView.h"

namespace {

// The name a picture is saved under: ".png" is appended unless the name
// already ends with it in any letter case.
FXString with_png_extension(const FXString& name) {
  const FXint n = name.length();
  return n >= 4 && comparecase(name.right(4), ".png") == 0 ? name : name + ".png";
}

}  // namespace

// The map shows what the tree has selected, as the file list does; with
// nothing selected, the catalogue's top directory.
long MainWindow::on_size_map_toggle_shown(FXObject*, FXSelector, void*) {
  size_map_visible = !size_map_visible;
  DBG_LOG("size_map_visible=%d", size_map_visible);
  size_map_frame->handle(this, FXSEL(SEL_COMMAND, size_map_visible ? FXWindow::ID_SHOW : FXWindow::ID_HIDE), NULL);
  if (size_map_visible) {
    CustomFXTreeItem* item = tree->getCurrentItem();
    size_map->follow(item ? item : tree->getFirstItem());
  }
  main_split->setSplit(0, 250);
  return 1;
}

// The picture is the map as the pane shows it; a hidden pane is shown first.
long MainWindow::on_menu_save_size_map(FXObject*, FXSelector, void*) {
  if (!size_map_visible) {
    on_size_map_toggle_shown(this, FXSEL(SEL_COMMAND, ID_SIZE_MAP_TOGGLE_SHOWN), NULL);
    layout();
  }
  FXString chosen = FXFileDialog::getSaveFilename(this, getstring(236), file_dialog_start(FXString(), last_folder),
                                                  getstring(247));
  if (chosen.empty()) return 1;
  last_folder = FXPath::directory(chosen);
  const FXString path = with_png_extension(chosen);
  if (replaces_another_file(path, FXString()) && !may_replace_file(path)) return 1;
  DBG_LOG("saving the size map, %dx%d, to %s", size_map->getWidth(), size_map->getHeight(),
          log_escape(path.text()).c_str());
  if (!size_map->save_picture(path)) {
    FXMessageBox::error(this, MBOX_OK, getstring(1), "%s", getstring(248));
    return 1;
  }
  FXMessageBox::information(this, MBOX_OK, getstring(2), "%s", getstring(249));
  return 1;
}
