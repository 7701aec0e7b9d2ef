// Making a new catalogue from a folder on disk.

#include "CreateTreeWindow.h"
#include "branding.h"
#include "catalogue/CatalogueScan.h"
#include "i18n/i18n.h"
#include "main.h"
#include "vantis.h"
#include "widgets/CustomFXTreeList.h"

// The scan runs inside the dialog; the catalogue it built replaces the one
// on screen only once it has run to its end, as a load does, and it is new,
// so it has not been saved yet.
long MainWindow::on_menu_new(FXObject*, FXSelector, void*) {
  if (!may_replace_catalogue()) return 1;
  CreateTreeWindow dialog(this, scan_fs);
  if (!dialog.execute(PLACEMENT_OWNER) || !dialog.scan()) return 1;

  CatalogueScan& scan = *dialog.scan();
  release_catalogue();
  scan.commit(*tree, BrandingTexts());
  catalogue_file = FXString();
  set_add_to_library_on_save(dialog.add_to_library());
  show_new_catalogue();
  dirty = true;
  if (!scan.result().problems.empty())
    FXMessageBox::error(this, MBOX_OK, getstring(1), "%s", CatalogueScan::problems_text(scan.result()).text());
  return 1;
}
