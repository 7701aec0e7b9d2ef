#ifndef VANTIS_CREATE_TREE_WINDOW_H
#define VANTIS_CREATE_TREE_WINDOW_H

#include <fx.h>

#include <memory>

#include "catalogue/CatalogueSource.h"
#include "scan/DirectoryScanner.h"

class CatalogueScan;
class CatalogueUpdate;
class CustomFXTreeList;
class ScanFileSystem;

// The dialog that makes a new catalogue from a folder: the folder (typed or
// chosen), whether empty directories are kept, and, while the scan runs on
// its worker thread, live counts of directories and files, a pause that
// really stops the walk, and a way to abandon it. execute() returns non-zero
// once a scan has run to its end; the finished scan, not yet in place, is
// then scan(). Abandoning, closing or a scan that cannot begin change nothing
// outside the dialog. The dialog reads the scan's counts on a timer; only the
// GUI thread touches its widgets.
//
// The same dialog updates a catalogue (prepare_update): it starts at the
// folder the catalogue records, asks before it scans a folder on another
// file system than the recorded one, and its scan carries the catalogue's
// comments, marks and checksums over and compares (update()).
class CreateTreeWindow : public FXDialogBox {
  FXDECLARE(CreateTreeWindow)

 protected:
  CreateTreeWindow();

 public:
  FXTextField* folder_field = nullptr;
  FXButton* choose_button = nullptr;
  FXCheckButton* empty_dirs_check = nullptr;
  FXCheckButton* checksums_check = nullptr;
  FXCheckButton* library_check = nullptr;
  FXLabel* dirs_value = nullptr;
  FXLabel* files_value = nullptr;
  FXButton* start_button = nullptr;
  FXButton* pause_button = nullptr;
  FXButton* abandon_button = nullptr;
  FXButton* close_button = nullptr;

  enum {
    ID_CHOOSE = FXDialogBox::ID_LAST,
    ID_START,
    ID_PAUSE,
    ID_ABANDON,
    ID_CLOSE_DIALOG,
    ID_TICK,
    ID_LAST
  };

  // How often the counts are refreshed while a scan runs.
  static const FXuint TICK_MS = 100;

  // Scans through fs, or the real file system when it is null.
  explicit CreateTreeWindow(FXWindow* owner, ScanFileSystem* fs = nullptr);
  virtual ~CreateTreeWindow();

  // Makes the dialog an update of the catalogue in old_tree, which records
  // recorded as its source and has checksums or not; the catalogue must not
  // change while the dialog runs.
  void prepare_update(CustomFXTreeList* old_tree, const CatalogueSource& recorded, bool checksums);

  // The scan that ran to its end; null before.
  CatalogueScan* scan() const { return finished_scan.get(); }
  // An update's carrying over and comparison, complete once scan() is set.
  CatalogueUpdate* update() const { return running_update.get(); }
  // The user wants the new catalogue in the library once it is saved.
  bool add_to_library() const { return library_check->getCheck() == TRUE; }
  bool scanning() const { return running != nullptr; }
  // What the running scan has met so far; zeros when none runs.
  ScanCounts running_counts() const;

  // Choosing and starting
  long on_choose(FXObject*, FXSelector, void*);
  long on_start(FXObject*, FXSelector, void*);
  // While scanning
  long on_pause(FXObject*, FXSelector, void*);
  long on_abandon(FXObject*, FXSelector, void*);
  long on_tick(FXObject*, FXSelector, void*);
  // Leaving: a scan still running is abandoned first
  long on_close_dialog(FXObject*, FXSelector, void*);
  long on_cancel(FXObject*, FXSelector, void*);

 private:
  void show_counts();
  void set_scanning(bool on);
  void abandon();
  // Whether the folder may be scanned for the update: it is on the
  // recorded file system, or the user says so.
  bool may_update(const FXString& folder);

  ScanFileSystem* fs = nullptr;
  CustomFXTreeList* update_tree = nullptr;
  CatalogueSource update_source;
  // Before the scans, which use it until they are joined.
  std::unique_ptr<CatalogueUpdate> running_update;
  std::unique_ptr<CatalogueScan> running;
  std::unique_ptr<CatalogueScan> finished_scan;
};

#endif
