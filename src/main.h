#ifndef VANTIS_MAIN_H
#define VANTIS_MAIN_H

#include <fx.h>
#include <FXPNGIcon.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CatalogueView.h"
#include "LibraryView.h"
#include "async/MCyclicBarrier.h"
#include "widgets/FileList.h"

class BrandingPanel;
class CustomFXTreeItem;
class CustomFXTreeList;
class GraphicsProvider;
class InitMonitorThread;
class LibraryTasks;
class LibraryWindow;
class NameMatcher;
class ScanFileSystem;
class DuplicatesWindow;
class SearchWindow;
class SizeMapView;
class SplashWindow;
class StatsWindow;
class TestingThread;
struct vn_dir;
struct vn_file;
struct vn_link;
enum class ExportFormat;

// The colours of the application theme.
struct ColorTheme {
  FXColor base;
  FXColor border;
  FXColor back;
  FXColor fore;
  FXColor selback;
  FXColor selfore;
  FXColor tipback;
  FXColor tipfore;
  FXColor menuback;
  FXColor menufore;
};

extern const ColorTheme theme;

// The one top-level window: menus, banner, catalogue tree, file list, sort
// buttons, summary labels and status bar.
class MainWindow : public FXMainWindow, public CatalogueView, public LibraryView {
  FXDECLARE(MainWindow)

 protected:
  MainWindow();

 public:
  FXApp* capp = nullptr;
  FXStatusBar* sbar = nullptr;
  FXMenuBar* menu = nullptr;
  FXFont* font = nullptr;
  FXMenuPane* menu_actions = nullptr;
  FXMenuPane* menu_view = nullptr;
  FXMenuPane* menu_tree = nullptr;
  FXMenuPane* menu_branding = nullptr;
  FXMenuPane* menu_help = nullptr;
  FXSplitter* main_split = nullptr;
  FileList* file_list = nullptr;
  FXHorizontalFrame* label_below_filelist_horiz_frame = nullptr;
  FXLabel* lab_elem_count = nullptr;
  FXLabel* lab_elem_size = nullptr;
  FXIcon* folder_icon = nullptr;
  FXIcon* window_icon = nullptr;
  BrandingPanel* branding_banner = nullptr;
  FXVerticalFrame* branding_vframe = nullptr;
  FXVerticalFrame* buttons_with_file_list = nullptr;
  FXHorizontalFrame* buttons_over_file_list = nullptr;
  FXButton* sort_btn_name = nullptr;
  FXButton* sort_btn_size = nullptr;
  FXButton* sort_btn_atime = nullptr;
  FXButton* sort_btn_mtime = nullptr;
  FXButton* sort_btn_ctime = nullptr;
  FXLabel* sort_label = nullptr;
  const char* fn = nullptr;
  FXuchar* stream = nullptr;
  FXulong stream_size = 0;
  bool master_mode = false;
  bool initial_show = true;
  MCyclicBarrier init_barrier;
  SplashWindow* splash_window = nullptr;
  TestingThread* testing_thread = nullptr;
  InitMonitorThread* init_monitor_thread = nullptr;
  FXGUISignal* init_sig = nullptr;
  FXPNGIcon* splash_image = nullptr;
  GraphicsProvider* gfx = nullptr;
  bool file_list_visible = false;
  bool file_list_sort_name_dir_asc = true;
  bool file_list_sort_size_dir_asc = true;
  bool file_list_sort_atime_dir_asc = true;
  bool file_list_sort_ctime_dir_asc = true;
  bool file_list_sort_mtime_dir_asc = true;
  // What new catalogues are scanned through; null: the real file system.
  ScanFileSystem* scan_fs = nullptr;
  // The search window, made when it is first asked for.
  SearchWindow* search_window = nullptr;
  // The size map's pane beside the tree: its button bar and the map.
  FXVerticalFrame* size_map_frame = nullptr;
  FXButton* size_map_up = nullptr;
  SizeMapView* size_map = nullptr;
  bool size_map_visible = false;
  // The statistics and duplicates windows, made when first asked for.
  StatsWindow* stats_window = nullptr;
  DuplicatesWindow* duplicates_window = nullptr;
  // The library window, made when it is first asked for.
  LibraryWindow* library_window = nullptr;

  enum {
    ID_LIST = FXMainWindow::ID_LAST,
    ID_NOTHING,
    ID_TOGGLE,
    ID_SELECT_ALL_INSIDE,
    ID_DESELECT_ALL_INSIDE,
    ID_SHOW_COMMENT,
    ID_SHOW_COMMENT_FILELIST,
    ID_MENU_NEW,
    ID_MENU_SAVE_REPORT,
    ID_MENU_SAVE_EXE,
    ID_MENU_LOAD_REPORT,
    ID_MENU_QUIT,
    ID_MENU_EDIT_WELCOME_MSG,
    ID_MENU_EDIT_CAPTION,
    ID_MENU_EDIT_STATUSBAR,
    ID_MENU_EDIT_USER,
    ID_MENU_NEW_TREE,
    ID_MENU_SHOW_COMMENTS,
    ID_MENU_HELP_ABOUT,
    ID_FILELIST,
    ID_FILE_LIST_TOGGLE_SHOWN,
    ID_FILE_LIST_SELECT_ALL,
    ID_FILE_LIST_SELECT_NONE,
    ID_FILE_LIST_SELECT_MASK,
    ID_CHANGE_HEADER_TITLE,
    ID_SORT_BUTTON_NAME,
    ID_SORT_BUTTON_SIZE,
    ID_SORT_BUTTON_MTIME,
    ID_SORT_BUTTON_CTIME,
    ID_SORT_BUTTON_ATIME,
    ID_ILOADING_THREAD,
    ID_DEBUG_DUMP,
    ID_INIT_SIGNAL,
    ID_LOAD_INITIAL,
    ID_MENU_SEARCH,
    ID_SIZE_MAP_TOGGLE_SHOWN,
    ID_MENU_SAVE_SIZE_MAP,
    ID_MENU_STATS,
    ID_MENU_DUPLICATES,
    ID_MENU_EXPORT,
    ID_MENU_IMPORT,
    ID_MENU_UPDATE,
    ID_MENU_COMPARE,
    ID_MENU_CATALOGUE_ABOUT,
    ID_MENU_LIBRARY,
    ID_LAST
  };

  MainWindow(FXApp* app, GraphicsProvider* gfx, const char* fn, FXuchar* stream, FXulong stream_size,
             bool master_mode);
  virtual ~MainWindow();

  virtual void create();

  void apply_theme();
  void force_center_window();

  // Frame (main.cpp)
  long on_menu_quit(FXObject*, FXSelector, void*);
  long on_close(FXObject*, FXSelector, void*);
  long on_update_title(FXObject*, FXSelector, void*);
  long on_tree_expand_or_collapse(FXObject*, FXSelector, void*);
  long on_menu_help_about(FXObject*, FXSelector, void*);

  // File list (main_filelist.cpp)
  long on_selected(FXObject*, FXSelector, void*);
  long on_file_list_toggle_shown(FXObject*, FXSelector, void*);
  long on_file_list_selected(FXObject*, FXSelector, void*);
  long on_file_list_doubleclick(FXObject*, FXSelector, void*);
  long on_filelist_right_up(FXObject*, FXSelector, void*);
  // Rebuilds the list from the children of item; null empties it.
  void fill_filelist_items(CustomFXTreeItem* item);
  // Refreshes only the file rows' mark icons.
  void update_list_lite();
  // Gives the list's focus to the row of the tree's current item.
  void sync_filelist_to_tree();
  // Selects in the tree the entry of the list's current row.
  void sync_tree_to_filelist();
  // Empties the list and its summary labels and lets go of the listed tree
  // item. Call it before the tree's items are deleted (a load replaces them).
  void forget_list();
  // The tree item whose children the list shows; null when it shows nothing.
  CustomFXTreeItem* get_listed_item() const { return listed_item; }
  // The child of the listed item that carries record, or null. The list
  // shows exactly those children, so this is how a row finds its tree item;
  // an index built on first use makes it cheap for every row of a large
  // directory.
  CustomFXTreeItem* find_listed_child(const void* record) const;
  // The first row that carries record, or -1.
  FXint find_row(const void* record) const;
  // Rebuilds the text of the row that shows record after its label changed,
  // in place: the rows keep their order and selection.
  void refresh_row_text(const void* record);

  // Sorting (main_sort.cpp)
  long on_file_list_sort_name(FXObject*, FXSelector, void*);
  long on_file_list_sort_size(FXObject*, FXSelector, void*);
  long on_file_list_sort_mtime(FXObject*, FXSelector, void*);
  long on_file_list_sort_ctime(FXObject*, FXSelector, void*);
  long on_file_list_sort_atime(FXObject*, FXSelector, void*);
  // Every key's next press sorts ascending.
  void clear_sort_states();
  // Each button shows arrow_down while its next press sorts ascending, else arrow_up.
  void update_sort_icons();

  // Selection by mask (main_select_mask.cpp)
  long on_file_list_select_mask(FXObject*, FXSelector, void*);
  // Sets the selected state of every file row whose name matches to select,
  // without notification; directory rows, the ".." row and rows that do not
  // match keep theirs.
  void file_list_select_by_mask(const NameMatcher& matcher, bool select);

  // Comments (main_comments.cpp)
  long on_menu_show_comment(FXObject*, FXSelector, void*);
  long on_file_list_show_comment(FXObject*, FXSelector, void*);
  long on_menu_show_comments(FXObject*, FXSelector, void*);

  // Marking (main_marking.cpp)
  long on_list_doubleclick(FXObject*, FXSelector, void*);
  long on_right_down(FXObject*, FXSelector, void*);
  long on_right_up(FXObject*, FXSelector, void*);
  long on_menu_toggle(FXObject*, FXSelector, void*);
  long on_menu_select_all_inside(FXObject*, FXSelector, void*);
  long on_menu_deselect_all_inside(FXObject*, FXSelector, void*);
  long on_file_list_select_all(FXObject*, FXSelector, void*);
  long on_file_list_select_none(FXObject*, FXSelector, void*);

  // Searching the catalogue (main_search.cpp); the last three implement
  // CatalogueView (no "override": the toolkit's declaration macro cannot mark
  // the members it declares, and clang wants all or none marked).
  long on_menu_search(FXObject*, FXSelector, void*);
  CustomFXTreeItem* first_entry() const;
  // Expands the item's ancestors, makes it the tree's current and only
  // selected item and scrolls it into view; shows the file list if it is
  // hidden and lists the item's directory (a directory: the one it is in)
  // with the item's row selected and scrolled into view. A top-level
  // directory has no row: its own contents are listed.
  void show_entry(CustomFXTreeItem* item);
  // Files get the mark, directories the mark of every file below them, as
  // from the tree's menu; the directories above follow, the catalogue counts
  // as changed and the listed rows show their new marks.
  void mark_entries(const std::vector<CustomFXTreeItem*>& items, bool flag);

  // The size map (main_size_map.cpp)
  long on_size_map_toggle_shown(FXObject*, FXSelector, void*);
  long on_menu_save_size_map(FXObject*, FXSelector, void*);

  // Statistics and duplicates (main_figures.cpp)
  long on_menu_stats(FXObject*, FXSelector, void*);
  long on_menu_duplicates(FXObject*, FXSelector, void*);
  // The directory the tree's current item is or is in; null when none.
  CustomFXTreeItem* selected_directory() const;

  // Branding (main_branding.cpp)
  long on_change_header_title(FXObject*, FXSelector, void*);
  long on_menu_edit_welcome_msg(FXObject*, FXSelector, void*);
  long on_menu_edit_caption(FXObject*, FXSelector, void*);
  long on_menu_edit_statusbar(FXObject*, FXSelector, void*);
  long on_menu_edit_user(FXObject*, FXSelector, void*);
  // Shows the branding texts of the catalogue on screen: disk and owner in
  // the banner, the caption in the window title, the status-line text as
  // the status bar's idle text (the usual text when it is empty). Call after
  // anything replaces or edits them.
  void show_catalogue_texts();
  // What the title bar shows: the caption (string 13 when it is empty), the
  // catalogue's file name and the unsaved-changes mark (see window_title()).
  // The title follows the mark on every GUI update.
  FXString current_title() const;

  // Start-up (main_startup.cpp)
  long init_done(FXObject*, FXSelector, void*);
  long on_show(FXObject*, FXSelector, void*);

  // Catalogue files (main_catalogue.cpp)
  long on_menu_load(FXObject*, FXSelector, void*);
  long on_menu_save(FXObject*, FXSelector, void*);
  long on_load_initial(FXObject*, FXSelector, void*);
  // Runs the load jobs in the progress window; on success the catalogue on
  // screen, the branding texts and the banner are replaced. True on success.
  bool load_catalogue(const FXString& path);
  // Saves to exactly path; true when the file is complete and in place.
  bool save_catalogue(const FXString& path);
  // The file the catalogue on screen was loaded from or last saved to; empty
  // when it has none (a catalogue that was scanned and not yet saved). Saving
  // to it again needs no confirmation, and the file dialogs start there.
  const FXString& get_catalogue_file() const { return catalogue_file; }
  void set_catalogue_file(const FXString& path) { catalogue_file = path; }
  // True when there are no unsaved changes, or the user, asked (string
  // 389), saved them or chose to go on without saving them, before a load,
  // an import or a scan replaces the catalogue.
  bool may_replace_catalogue();
  // The unsaved-changes question with the text of string question: Save
  // (the save dialog, then a save; true only when the save succeeded),
  // Don't save (true) or Cancel (false). True at once without changes.
  bool may_lose_changes(int question);
  // The Save menu command: asks for the file, then saves; true when saved.
  bool save_with_dialog();
  // True when the user agrees to replace the existing file at path
  // (strings 127 and 203) before a save writes over it.
  bool may_replace_file(const FXString& path);

  // New catalogues (main_scan.cpp)
  long on_menu_new(FXObject*, FXSelector, void*);

  // Exchange with other programs (main_exchange.cpp)
  long on_menu_export(FXObject*, FXSelector, void*);
  long on_menu_import(FXObject*, FXSelector, void*);
  // Runs the import job in the progress window; on success the imported
  // catalogue replaces the one on screen as a scanned one does (new, not
  // saved) and a box tells what came in and what was left out. True on success.
  bool import_catalogue(const FXString& path);
  // Runs the export job in the progress window, writing the catalogue on
  // screen to exactly path; true when the file is complete and in place.
  bool export_to(const FXString& path, ExportFormat format);
  // Keeping the catalogue true to its disc (main_update.cpp)
  long on_menu_update(FXObject*, FXSelector, void*);
  long on_menu_compare(FXObject*, FXSelector, void*);
  long on_menu_catalogue_about(FXObject*, FXSelector, void*);

  // The library of catalogues (main_library.cpp). The library lives in the
  // usual file (library/library_files.h) unless the program was given
  // another; its changes run in the background (LibraryTasks).
  long on_menu_library(FXObject*, FXSelector, void*);
  void set_library_file(const std::string& file) { library_file = file; }
  const std::string& get_library_file() const { return library_file; }
  // The tasks on the library, started when first asked for; null when no
  // library file can be named (the user has been told).
  LibraryTasks* library();
  bool open_library_entry(const FXString& catalogue, uint32_t number, const std::string& path);
  // After a catalogue was saved to path: the library indexes it again when
  // it holds it, and takes it in when the scan that made it asked for that.
  void catalogue_saved(const FXString& path);
  // Whether the catalogue on screen goes into the library when it is saved.
  void set_add_to_library_on_save(bool add) { add_on_save = add; }

 private:
  // The application's normal font before the theme replaced it; put back
  // before the theme font is deleted.
  FXFont* previous_normal_font = nullptr;

  // The directory the list shows, and the link its ".." row carries; both
  // are replaced by every fill, after the old rows are gone.
  CustomFXTreeItem* listed_item = nullptr;
  std::unique_ptr<vn_link> list_link;
  // The listed item's children by record, sorted by record address; built
  // by the first find_listed_child after a fill.
  mutable std::vector<std::pair<const void*, CustomFXTreeItem*>> listed_children;
  mutable bool listed_children_indexed = false;

  std::string library_file;
  std::unique_ptr<LibraryTasks> library_tasks;
  bool add_on_save = false;

  // See get_catalogue_file(); and the folder of the last file chosen in a
  // load or save dialog during this run.
  FXString catalogue_file;
  FXString last_folder;
  // The status bar's idle text before a catalogue replaced it.
  FXString usual_status_text;
  // The file type last chosen in the export dialog.
  FXint export_type = 0;

  // Joins the two start-up threads (waiting for the self-check when it still
  // runs), then deletes them and their signal; the barrier outlives them as a
  // member. True when the self-check ran and passed.
  bool release_startup();
  // Dirty, and the edited texts shown.
  void branding_edited();
  // After a new catalogue was put in place: banner, tree layout, file list.
  void show_new_catalogue();
  // Before the catalogue's items are deleted: the file list and the search
  // results let go of them.
  void release_catalogue();

  // Sorts by key with its next direction and advances the sort states.
  void sort_file_list_by(int key);
  // Edits the comment of record in the comment dialog; item is its tree
  // item, if any, whose label follows the comment.
  void edit_comment(void* record, CustomFXTreeItem* item);

  // Double-click on a list row: a file's mark, a directory opened, one level up.
  void toggle_file_row(FXint row, vn_file* file);
  void open_directory_row(vn_dir* dir);
  void go_up(vn_link* link);

  void toggle_current_item();
  void mark_inside_current_item(bool flag);
  void mark_selected_rows(bool flag);
};

#endif
