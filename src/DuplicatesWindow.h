#ifndef VANTIS_DUPLICATES_WINDOW_H
#define VANTIS_DUPLICATES_WINDOW_H

#include <fx.h>

#include "catalogue/DuplicateFinder.h"

class CatalogueView;
class CustomFXTreeItem;

// The files of the catalogue that are probably copies of each other
// (DuplicateFinder): what they were compared by, how many groups and files
// and how many bytes the extra copies take, and the groups, largest waste
// first, each unfolding into its files; a double-click (or Return) on a
// file shows it in the main window.
//
// Not modal; there is one, owned by the main window, which shows it again
// and again. The groups are found afresh each time it is opened. It keeps
// tree items of the catalogue: catalogue_replaced() must be called before
// they are deleted. GUI thread only.
class DuplicatesWindow : public FXDialogBox {
  FXDECLARE(DuplicatesWindow)

 protected:
  DuplicatesWindow() {}

 public:
  FXVerticalFrame* vert = nullptr;
  FXLabel* lab_key = nullptr;
  FXLabel* lab_summary = nullptr;
  FXFoldingList* groups = nullptr;
  FXButton* btn_close = nullptr;

  enum {
    ID_GROUPS = FXDialogBox::ID_LAST,
    ID_LAST
  };

  DuplicatesWindow(FXWindow* owner, CatalogueView* view);

  // Finds the groups of the catalogue and shows the window, raised.
  void open();
  // Forgets the groups.
  void catalogue_replaced();

  long on_groups_doubleclick(FXObject*, FXSelector, void*);
  long on_groups_key(FXObject*, FXSelector, void*);
  long on_close(FXObject*, FXSelector, void*);

 private:
  void fill();
  void show_file(FXFoldingItem* row);

  CatalogueView* view = nullptr;
  DuplicateFinder finder;
};

#endif
