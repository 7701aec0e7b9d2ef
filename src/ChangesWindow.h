#ifndef VANTIS_CHANGES_WINDOW_H
#define VANTIS_CHANGES_WINDOW_H

#include <fx.h>

#include <functional>
#include <vector>

#include "catalogue/change_rows.h"

class CatalogueDiff;
class CatalogueView;
class FileList;

// The changes between two catalogues, for the user to read before an
// update is accepted, or after a comparison: added, removed, changed and
// moved entries (and changed comments and marks) in the order of their
// paths, their counts, and a filter by kind. A double-click (or Return) on
// a row shows its entry in the main window, in whichever catalogue is on
// screen; an entry that catalogue does not hold shows the nearest
// directory above it that it holds.
//
// The window is modal. For an update it offers Accept and Reject: Accept
// runs the action that puts the new catalogue in place, after which the
// rows lead into that one and only Close stays; Reject closes it and
// changes nothing. A comparison offers Close only. The comparison must
// outlive the window.
class ChangesWindow : public FXDialogBox {
  FXDECLARE(ChangesWindow)

 protected:
  ChangesWindow() {}

 public:
  FXVerticalFrame* vert = nullptr;
  FXLabel* lab_header = nullptr;
  FXLabel* lab_counts = nullptr;
  FXLabel* lab_vanished = nullptr;
  FXPopup* pop_filter = nullptr;
  FXOptionMenu* optm_filter = nullptr;
  FileList* rows = nullptr;
  FXHorizontalFrame* buttonbox = nullptr;
  FXButton* btn_accept = nullptr;
  FXButton* btn_reject = nullptr;
  FXButton* btn_close = nullptr;

  enum {
    ID_FILTER = FXDialogBox::ID_LAST,
    ID_ROWS,
    ID_ACCEPT,
    ID_LAST
  };

  // header is the line above the counts (which catalogues are compared).
  // With accept, the window is an update's: Accept runs it.
  ChangesWindow(FXWindow* owner, CatalogueView* view, const CatalogueDiff& diff, const FXString& header,
                std::function<void()> accept = std::function<void()>());
  virtual ~ChangesWindow();

  // The comments of vanished entries that the update keeps (string 331);
  // none: the line stays hidden.
  void set_vanished(size_t count);
  // Shows only the rows of one kind (the filter's own choice does this).
  void show_kind(ChangeFilter filter);
  // The rows shown, by their index in all rows.
  const std::vector<size_t>& shown_rows() const { return shown; }
  const std::vector<ChangeRow>& all_rows() const { return all; }
  bool was_accepted() const { return accepted; }

  // Filtering and rows
  long on_filter(FXObject*, FXSelector, void*);
  long on_rows_doubleclick(FXObject*, FXSelector, void*);
  long on_rows_key(FXObject*, FXSelector, void*);
  // Accepting
  long on_accept(FXObject*, FXSelector, void*);

 private:
  void fill_rows();
  void show_row(FXint row);

  CatalogueView* view = nullptr;
  const CatalogueDiff* diff = nullptr;
  std::function<void()> accept_action;
  bool accepted = false;
  std::vector<ChangeRow> all;
  std::vector<size_t> shown;
  ChangeFilter filter = ChangeFilter::all;
};

#endif
