#ifndef VANTIS_SEARCH_WINDOW_H
#define VANTIS_SEARCH_WINDOW_H

#include <fx.h>

#include <vector>

#include "catalogue/CatalogueSearch.h"
#include "catalogue/search_results.h"

class CatalogueView;
class CustomFXTreeItem;
class FileList;
class SearchCriteriaPanel;

// The search over the whole catalogue: the criteria, the entries found with
// their count and total size, and from a result to the entry in the main
// window, to its mark, or to the clipboard.
//
// The window is not modal and there is one of it, owned by the main window,
// which shows it again and again. The search runs on the GUI thread in
// slices of SEARCH_SLICE entries, one chore each, so that the tree is never
// read while marks or a load change it and the main window repaints and
// scrolls between slices; the results grow on screen as they are found.
// Results are the catalogue's tree items: catalogue_replaced() must be
// called before those items are deleted.
class SearchWindow : public FXDialogBox {
  FXDECLARE(SearchWindow)

 protected:
  SearchWindow() {}

 public:
  // Entries visited per slice of a running search.
  static constexpr size_t SEARCH_SLICE = 20000;

  FXVerticalFrame* vert = nullptr;
  SearchCriteriaPanel* criteria = nullptr;
  // The panel's fields.
  FXTextField* txt_pattern = nullptr;
  FXOptionMenu* optm_type = nullptr;
  FXCheckButton* chk_case = nullptr;
  FXOptionMenu* optm_kind = nullptr;
  FXTextField* txt_min_size = nullptr;
  FXTextField* txt_max_size = nullptr;
  FXTextField* txt_newer = nullptr;
  FXTextField* txt_older = nullptr;
  FXCheckButton* chk_marked = nullptr;
  FXCheckButton* chk_commented = nullptr;
  FXCheckButton* chk_comment_matches = nullptr;
  FXHorizontalFrame* buttonbox = nullptr;
  FXButton* btn_search = nullptr;
  FXButton* btn_stop = nullptr;
  FXButton* btn_close = nullptr;
  FileList* results = nullptr;
  FXLabel* lab_summary = nullptr;

  enum {
    ID_SEARCH = FXDialogBox::ID_LAST,
    ID_STOP,
    ID_SEARCH_STEP,
    ID_RESULTS,
    ID_RESULTS_HEADER,
    ID_MARK,
    ID_UNMARK,
    ID_COPY_PATHS,
    ID_LAST
  };

  SearchWindow(FXWindow* owner, CatalogueView* view);
  virtual ~SearchWindow();

  // Shows the window, or raises it when it is shown already; the pattern
  // gets the keyboard focus, all selected.
  void open();
  // Stops a running search and forgets every result.
  void catalogue_replaced();
  bool searching() const { return running; }
  // The results in the order of the rows.
  const std::vector<CustomFXTreeItem*>& get_results() const { return found; }

  // Searching
  long on_search(FXObject*, FXSelector, void*);
  long on_stop(FXObject*, FXSelector, void*);
  long on_search_step(FXObject*, FXSelector, void*);
  long on_close(FXObject*, FXSelector, void*);

  // Results
  long on_results_doubleclick(FXObject*, FXSelector, void*);
  long on_results_key(FXObject*, FXSelector, void*);
  long on_header_click(FXObject*, FXSelector, void*);
  long on_header_resize(FXObject*, FXSelector, void*);
  long on_results_right_up(FXObject*, FXSelector, void*);
  long on_focus_in(FXObject*, FXSelector, void*);

  // Marks and the clipboard
  long on_mark(FXObject*, FXSelector, void*);
  long on_copy_paths(FXObject*, FXSelector, void*);
  long on_clipboard_request(FXObject*, FXSelector, void*);
  long on_clipboard_lost(FXObject*, FXSelector, void*);

 private:
  CatalogueView* view = nullptr;
  CatalogueSearch search;
  bool running = false;
  // Every result, in the order of the rows, and the sum of their sizes.
  std::vector<CustomFXTreeItem*> found;
  FXulong total = 0;
  // The column the results are sorted by (-1: tree order) and its direction.
  FXint sort_column = -1;
  bool sort_ascending = true;
  // What this window offers on the clipboard while it owns it.
  FXString clipboard_text;

  // Tells the user what is wrong with the field, which gets the focus with
  // its text selected; false.
  bool reject_field(FXTextField* field, int message);
  void stop_search();
  void finish_search();
  // Appends rows for the results from index first on.
  void append_rows(size_t first);
  // Rebuilds every row in the order of found; selected results stay selected.
  void rebuild_rows();
  void sort_found();
  void show_summary();
  // Each row's icon follows its entry's mark.
  void refresh_icons();
  std::vector<CustomFXTreeItem*> selected_results() const;
  void show_result(FXint row);
};

#endif
