#ifndef VANTIS_LIBRARY_WINDOW_H
#define VANTIS_LIBRARY_WINDOW_H

#include <fx.h>

#include <memory>
#include <string>
#include <vector>

#include "LibraryResults.h"

class FileList;
class LibrarySearcher;
class LibraryTasks;
class LibraryView;
class SearchCriteriaPanel;

// The library of catalogues: the table of the catalogue files it holds,
// with buttons to add files or a folder, remove, refresh and rebuild (done
// in the background by LibraryTasks, with progress below the buttons, while
// the window stays usable); and a search over all of them that follows the
// typing, with the search window's criteria, whose results show their disc
// and open in the main window.
//
// The window is not modal and there is one of it, owned by the main window,
// which shows it again and again. The search runs on LibrarySearcher's
// thread, which wakes this window through a GUI signal when results wait;
// they are taken a slice at a time, one chore each, so the window keeps
// answering however many stream in. A timer follows the tasks while the
// window is shown. Results are copies: nothing here points into the
// catalogue on screen.
class LibraryWindow : public FXDialogBox {
  FXDECLARE(LibraryWindow)

 protected:
  LibraryWindow() {}

 public:
  // Results put in rows per slice, and the most a search gathers.
  static constexpr size_t ROWS_PER_SLICE = 1000;
  static constexpr size_t MOST_RESULTS = 100000;
  // How often the tasks' progress is shown.
  static const FXuint TICK_MS = 100;

  FXIconList* catalogues = nullptr;
  FXButton* btn_add_files = nullptr;
  FXButton* btn_add_folder = nullptr;
  FXButton* btn_remove = nullptr;
  FXButton* btn_refresh = nullptr;
  FXButton* btn_rebuild = nullptr;
  FXLabel* lab_status = nullptr;
  SearchCriteriaPanel* criteria = nullptr;
  FileList* results = nullptr;
  FXLabel* lab_summary = nullptr;

  enum {
    ID_ADD_FILES = FXDialogBox::ID_LAST,
    ID_ADD_FOLDER,
    ID_REMOVE,
    ID_REFRESH,
    ID_REBUILD,
    ID_TICK,
    ID_CRITERIA,
    ID_FOUND,
    ID_MORE_ROWS,
    ID_RESULTS,
    ID_RESULTS_HEADER,
    ID_LAST
  };

  LibraryWindow(FXWindow* owner, LibraryView* view, LibraryTasks* tasks);
  virtual ~LibraryWindow();

  virtual void create();

  // Shows the window, or raises it when it is shown already, with the table
  // read again; the pattern gets the keyboard focus, all selected.
  void open();
  // Whether a search runs, or its results or its end wait to be shown.
  bool searching() const { return search_shown_to_end == false; }
  const LibraryResults& get_results() const { return found; }

  // The catalogues
  long on_add_files(FXObject*, FXSelector, void*);
  long on_add_folder(FXObject*, FXSelector, void*);
  long on_remove(FXObject*, FXSelector, void*);
  long on_refresh(FXObject*, FXSelector, void*);
  long on_rebuild(FXObject*, FXSelector, void*);
  long on_tick(FXObject*, FXSelector, void*);
  long on_close(FXObject*, FXSelector, void*);

  // Searching
  long on_criteria(FXObject*, FXSelector, void*);
  long on_found(FXObject*, FXSelector, void*);
  long on_more_rows(FXObject*, FXSelector, void*);

  // Results
  long on_results_doubleclick(FXObject*, FXSelector, void*);
  long on_results_key(FXObject*, FXSelector, void*);
  long on_header_click(FXObject*, FXSelector, void*);
  long on_header_resize(FXObject*, FXSelector, void*);

 private:
  // Reads the table again from the library; a library that cannot be read
  // leaves it empty and says why below the buttons.
  void reload_catalogues();
  void show_task_progress();
  // Starts a search for what the fields say now; a pattern or a bound that
  // is not (yet) well formed is said in the summary instead.
  void search_again();
  // Puts up to ROWS_PER_SLICE waiting results in rows; true when more wait.
  bool take_rows();
  void append_rows(size_t first);
  void rebuild_rows();
  void show_summary();
  void show_result(FXint row);

  LibraryView* view = nullptr;
  LibraryTasks* tasks = nullptr;
  FXGUISignal* found_signal = nullptr;
  std::unique_ptr<LibrarySearcher> searcher;
  LibraryResults found;
  // The file of each row of the catalogue table.
  std::vector<std::string> catalogue_paths;
  // Why the summary cannot count (a pattern not well formed); empty else.
  FXString summary_note;
  // Why the table could not be read; empty else.
  FXString table_note;
  // The column the results are sorted by (-1: as found) and its direction.
  FXint sort_column = -1;
  bool sort_ascending = true;
  // Tasks finished when the table was read last.
  size_t tasks_seen = 0;
  // The last search has ended and all it found is on screen.
  bool search_shown_to_end = true;
  // The user has searched: a task that changed the library searches again.
  bool searched = false;
};

#endif
