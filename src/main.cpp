/*
 * Builds and runs the main window: a status bar, a menu bar with five menus, and a branding frame
 * over a three-pane splitter holding the tree, the file list and the size map. The FOX message map
 * routes each menu, list and button message to its handler by message type and ID. The constructor
 * applies a fixed colour theme and font to the whole application, then creates every widget and
 * leaves the window hidden. The destructor deletes what the toolkit's owners do not. Quitting and
 * closing both pass through the same check for unsaved changes.
 */
#include "main.h"

#include <FXICOIcon.h>

#include <cstring>

#include "AboutWindow.h"
#include "DuplicatesWindow.h"
#include "LibraryWindow.h"
#include "SearchWindow.h"
#include "StatsWindow.h"
#include "debug.h"
#include "i18n/i18n.h"
#include "images.h"
#include "library/LibraryTasks.h"
#include "library/library_files.h"
#include "shared_icons.h"
#include "splash.h"
#include "threads/InitMonitorThread.h"
#include "threads/TestingThread.h"
#include "unix.h"
#include "utils/gfx/GraphicsProvider.h"
#include "vantis.h"
#include "widgets/BrandingPanel.h"
#include "widgets/CustomFXTreeList.h"
#include "widgets/FileList.h"
#include "widgets/SizeMapView.h"
#include "widgets/ThemeFont.h"

// One colour per role, in the order the trailing comments name. apply_theme copies each into the
// application's settings.
const ColorTheme theme = {
    FXRGB(239, 239, 239),  // base
    FXRGB(0, 0, 0),        // border
    FXRGB(255, 255, 255),  // back
    FXRGB(0, 0, 0),        // fore
    FXRGB(103, 141, 178),  // selback
    FXRGB(255, 255, 255),  // selfore
    FXRGB(255, 255, 225),  // tipback
    FXRGB(0, 0, 0),        // tipfore
    FXRGB(103, 141, 178),  // menuback
    FXRGB(255, 255, 255),  // menufore
};

// FOX dispatches each message by its type and sender ID to the handler listed here. The entries
// with ID 0 catch this window's own close, update and map messages. Expanding and collapsing in
// the tree share one handler. SEL_IO_READ on ID_INIT_SIGNAL reaches init_done when input
// registered under that ID becomes readable.
FXDEFMAP(MainWindow) MainWindowMap[] = {
    FXMAPFUNC(SEL_EXPANDED, MainWindow::ID_LIST, MainWindow::on_tree_expand_or_collapse),
    FXMAPFUNC(SEL_COLLAPSED, MainWindow::ID_LIST, MainWindow::on_tree_expand_or_collapse),
    FXMAPFUNC(SEL_DOUBLECLICKED, MainWindow::ID_LIST, MainWindow::on_list_doubleclick),
    FXMAPFUNC(SEL_SELECTED, MainWindow::ID_LIST, MainWindow::on_selected),
    FXMAPFUNC(SEL_RIGHTBUTTONPRESS, MainWindow::ID_LIST, MainWindow::on_right_down),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, MainWindow::ID_LIST, MainWindow::on_right_up),
    FXMAPFUNC(SEL_COMMAND, MainWindow::ID_TOGGLE, MainWindow::on_menu_toggle),
    FXMAPFUNC(SEL_COMMAND, MainWindow::ID_SELECT_ALL_INSIDE, MainWindow::on_menu_select_all_inside),
    FXMAPFUNC(SEL_COMMAND, MainWindow::ID_DESELECT_ALL_INSIDE, MainWindow::on_menu_deselect_all_inside),
    FXMAPFUNC(SEL_COMMAND, MainWindow::ID_CHANGE_HEADER_TITLE, MainWindow::on_change_header_title),
    FXMAPFUNC(SEL_COMMAND, MainWindow::ID_MENU_EDIT_WELCOME_MSG, MainWindow::on_menu_edit_welcome_msg),
    FXMAPFUNC(SEL_COMMAND, MainWindow::ID_MENU_EDIT_CAPTION, MainWindow::on_menu_edit_caption),
    FXMAPFUNC(SEL_COMMAND, MainWindow::ID_MENU_EDIT_STATUSBAR, MainWindow::on_menu_edit_statusbar),
    FXMAPFUNC(SEL_COMMAND, MainWindow::ID_MENU_EDIT_USER, MainWindow::on_menu_edit_user),
    FXMAPFUNC(SEL_COMMAND, MainWindow::ID_FILE_LIST_SELECT_ALL, MainWindow::on_file_list_select_all),
    FXMAPFUNC(SEL_COMMAND, MainWindow::ID_FILE_LIST_SELECT_NONE, MainWindow::on_file_list_select_none),
    FXMAPFUNC(SEL_COMMAND, MainWindow::ID_FILE_LIST_TOGGLE_SHOWN, MainWindow::on_file_list_toggle_shown),
    FXMAPFUNC(SEL_COMMAND, MainWindow::ID_MENU_NEW, MainWindow::on_menu_new),
    FXMAPFUNC(SEL_COMMAND, MainWindow::ID_MENU_LOAD_REPORT, MainWindow::on_menu_load),
    FXMAPFUNC(SEL_COMMAND, MainWindow::ID_MENU_SAVE_REPORT, MainWindow::on_menu_save),
    FXMAPFUNC(SEL_COMMAND, MainWindow::ID_MENU_QUIT, MainWindow::on_menu_quit),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, MainWindow::ID_FILELIST, MainWindow::on_filelist_right_up),
    FXMAPFUNC(SEL_SELECTED, MainWindow::ID_FILELIST, MainWindow::on_file_list_selected),
    FXMAPFUNC(SEL_DOUBLECLICKED, MainWindow::ID_FILELIST, MainWindow::on_file_list_doubleclick),
    FXMAPFUNC(SEL_COMMAND, MainWindow::ID_SHOW_COMMENT, MainWindow::on_menu_show_comment),
    FXMAPFUNC(SEL_COMMAND, MainWindow::ID_SHOW_COMMENT_FILELIST, MainWindow::on_file_list_show_comment),
    FXMAPFUNC(SEL_COMMAND, MainWindow::ID_FILE_LIST_SELECT_MASK, MainWindow::on_file_list_select_mask),
    FXMAPFUNC(SEL_COMMAND, MainWindow::ID_MENU_SHOW_COMMENTS, MainWindow::on_menu_show_comments),
    FXMAPFUNC(SEL_COMMAND, MainWindow::ID_MENU_SEARCH, MainWindow::on_menu_search),
    FXMAPFUNC(SEL_COMMAND, MainWindow::ID_SIZE_MAP_TOGGLE_SHOWN, MainWindow::on_size_map_toggle_shown),
    FXMAPFUNC(SEL_COMMAND, MainWindow::ID_MENU_SAVE_SIZE_MAP, MainWindow::on_menu_save_size_map),
    FXMAPFUNC(SEL_COMMAND, MainWindow::ID_MENU_STATS, MainWindow::on_menu_stats),
    FXMAPFUNC(SEL_COMMAND, MainWindow::ID_MENU_DUPLICATES, MainWindow::on_menu_duplicates),
    FXMAPFUNC(SEL_COMMAND, MainWindow::ID_MENU_EXPORT, MainWindow::on_menu_export),
    FXMAPFUNC(SEL_COMMAND, MainWindow::ID_MENU_IMPORT, MainWindow::on_menu_import),
    FXMAPFUNC(SEL_COMMAND, MainWindow::ID_MENU_UPDATE, MainWindow::on_menu_update),
    FXMAPFUNC(SEL_COMMAND, MainWindow::ID_MENU_COMPARE, MainWindow::on_menu_compare),
    FXMAPFUNC(SEL_COMMAND, MainWindow::ID_MENU_CATALOGUE_ABOUT, MainWindow::on_menu_catalogue_about),
    FXMAPFUNC(SEL_COMMAND, MainWindow::ID_MENU_LIBRARY, MainWindow::on_menu_library),
    FXMAPFUNC(SEL_COMMAND, MainWindow::ID_SORT_BUTTON_NAME, MainWindow::on_file_list_sort_name),
    FXMAPFUNC(SEL_COMMAND, MainWindow::ID_SORT_BUTTON_SIZE, MainWindow::on_file_list_sort_size),
    FXMAPFUNC(SEL_COMMAND, MainWindow::ID_SORT_BUTTON_MTIME, MainWindow::on_file_list_sort_mtime),
    FXMAPFUNC(SEL_COMMAND, MainWindow::ID_SORT_BUTTON_CTIME, MainWindow::on_file_list_sort_ctime),
    FXMAPFUNC(SEL_COMMAND, MainWindow::ID_SORT_BUTTON_ATIME, MainWindow::on_file_list_sort_atime),
    FXMAPFUNC(SEL_COMMAND, MainWindow::ID_MENU_HELP_ABOUT, MainWindow::on_menu_help_about),
    FXMAPFUNC(SEL_CHORE, MainWindow::ID_LOAD_INITIAL, MainWindow::on_load_initial),
    FXMAPFUNC(SEL_IO_READ, MainWindow::ID_INIT_SIGNAL, MainWindow::init_done),
    FXMAPFUNC(SEL_CLOSE, 0, MainWindow::on_close),
    FXMAPFUNC(SEL_UPDATE, 0, MainWindow::on_update_title),
    FXMAPFUNC(SEL_MAP, 0, MainWindow::on_show),
};

// Registers the class and its map with FOX's runtime type information, so that handle() finds
// these handlers. ARRAYNUMBER supplies the map's length.
FXIMPLEMENT(MainWindow, FXMainWindow, MainWindowMap, ARRAYNUMBER(MainWindowMap))

MainWindow::MainWindow() : init_barrier(2) {}

// The window is made 720 by 400 at 100,100, with the localized title, and is left hidden at the
// end of the constructor.
MainWindow::MainWindow(FXApp* app, GraphicsProvider* gfx_, const char* fn_, FXuchar* stream_,
                       FXulong stream_size_, bool master_mode_)
    : FXMainWindow(app, FXString(Internationalization::instance()->getlocalized(13)), NULL, NULL, DECOR_ALL, 100,
                   100, 720, 400, 0, 0, 0, 0, 0, 0),
      init_barrier(2) {
  gfx = gfx_;
  capp = app;
  initial_show = true;
  fn = fn_;
  stream = stream_;
  stream_size = stream_size_;
  master_mode = master_mode_;
  // Empty when the environment gives no location (see default_library_file).
  library_file = default_library_file();

  // Made before the widgets below; the destructor releases them with delete_shared_icons.
  create_shared_icons(app);
  folder_icon = new FXPNGIcon(app, g_folder_icon);

  // The window icon is built from the ICO data the graphics provider returns.
  window_icon = new FXICOIcon(app, gfx->get_window_icon());
  setIcon(window_icon);

  // This must run before any widget is made, because FOX widgets take the application's font and
  // colours when they are constructed.
  apply_theme();

  sbar = new FXStatusBar(this, LAYOUT_SIDE_BOTTOM | LAYOUT_FILL_X | STATUSBAR_WITH_DRAGCORNER, 0, 0, 0, 0, 3, 3, 2,
                         2, 4, 0);
  usual_status_text = sbar->getStatusLine()->getNormalText();
  // Each pane is a popup owned by this window and gets a title in the bar. Their commands are
  // added further down, once the frames exist.
  menu = new FXMenuBar(this, LAYOUT_FILL_X, 0, 0, 0, 0, 3, 3, 2, 2, 4, 4);
  menu_actions = new FXMenuPane(this);
  new FXMenuTitle(menu, getstring(14), NULL, menu_actions);
  menu_view = new FXMenuPane(this);
  new FXMenuTitle(menu, getstring(20), NULL, menu_view);
  menu_tree = new FXMenuPane(this);
  new FXMenuTitle(menu, getstring(22), NULL, menu_tree);
  menu_branding = new FXMenuPane(this);
  new FXMenuTitle(menu, getstring(26), NULL, menu_branding);
  menu_help = new FXMenuPane(this);
  new FXMenuTitle(menu, getstring(111), NULL, menu_help);

  // Everything under the menu bar: the branding banner on top, then the sunken work area that
  // holds the splitter.
  branding_vframe = new FXVerticalFrame(this, LAYOUT_FILL, 0, 0, 0, 0, 2, 2, 0, 0, 4, 4);
  branding_banner = new BrandingPanel(branding_vframe, LAYOUT_FILL_X);
  FXHorizontalFrame* work = new FXHorizontalFrame(branding_vframe, FRAME_SUNKEN | LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0,
                                                  0, 4, 4);
  // SPLITTER_TRACKING resizes the panes while the divider is dragged. The splitter's children, in
  // order, are the tree frame, the file-list frame and the size-map frame.
  main_split = new FXSplitter(work, SPLITTER_HORIZONTAL | SPLITTER_TRACKING | FRAME_SUNKEN | LAYOUT_FILL);
  FXVerticalFrame* tree_frame = new FXVerticalFrame(main_split, LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
  // The tree reports to this window with ID_LIST, which the map routes to the expand,
  // double-click, selection and right-button handlers.
  tree = new CustomFXTreeList(tree_frame, this, ID_LIST,
                              TREELIST_SINGLESELECT | TREELIST_SHOWS_LINES | TREELIST_SHOWS_BOXES |
                                  TREELIST_ROOT_BOXES | FRAME_SUNKEN | LAYOUT_FILL);

  buttons_with_file_list = new FXVerticalFrame(main_split, LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 3, 0, 4, 4);
  buttons_over_file_list =
      new FXHorizontalFrame(buttons_with_file_list, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
  sort_label = new FXLabel(buttons_over_file_list, getstring(31), NULL,
                           LABEL_NORMAL | ICON_BEFORE_TEXT | LAYOUT_CENTER_Y, 0, 0, 0, 0, 2, 2, 2, 2);
  const FXuint button_opts = BUTTON_NORMAL;
  sort_btn_name = new FXButton(buttons_over_file_list, getstring(32), arrow_up, this, ID_SORT_BUTTON_NAME,
                               button_opts, 0, 0, 0, 0, 2, 2, 2, 2);
  sort_btn_size = new FXButton(buttons_over_file_list, getstring(33), arrow_down, this, ID_SORT_BUTTON_SIZE,
                               button_opts, 0, 0, 0, 0, 2, 2, 2, 2);
  sort_btn_mtime = new FXButton(buttons_over_file_list, getstring(34), arrow_down, this, ID_SORT_BUTTON_MTIME,
                                button_opts, 0, 0, 0, 0, 2, 2, 2, 2);
  sort_btn_ctime = new FXButton(buttons_over_file_list, getstring(35), arrow_down, this, ID_SORT_BUTTON_CTIME,
                                button_opts, 0, 0, 0, 0, 2, 2, 2, 2);
  sort_btn_atime = new FXButton(buttons_over_file_list, getstring(36), arrow_down, this, ID_SORT_BUTTON_ATIME,
                                button_opts, 0, 0, 0, 0, 2, 2, 2, 2);
  // Five detailed columns, 200, 100, 140, 140 and 140 pixels wide, with localized header texts.
  file_list = new FileList(buttons_with_file_list, this, ID_FILELIST,
                           ICONLIST_DETAILED | ICONLIST_EXTENDEDSELECT | LAYOUT_FILL);
  file_list->appendHeader(getstring(37), NULL, 200);
  file_list->appendHeader(getstring(38), NULL, 100);
  file_list->appendHeader(getstring(39), NULL, 140);
  file_list->appendHeader(getstring(40), NULL, 140);
  file_list->appendHeader(getstring(41), NULL, 140);
  label_below_filelist_horiz_frame =
      new FXHorizontalFrame(buttons_with_file_list, LAYOUT_FILL_X, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
  lab_elem_count = new FXLabel(label_below_filelist_horiz_frame, "1", NULL, LABEL_NORMAL, 0, 0, 0, 0, 2, 2, 2, 2);
  lab_elem_size = new FXLabel(label_below_filelist_horiz_frame, "2", NULL, LABEL_NORMAL, 0, 0, 0, 0, 2, 2, 2, 2);

  // The size map: a button one level up above the map, which fills the rest.
  size_map_frame = new FXVerticalFrame(main_split, LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 3, 0, 4, 4);
  FXHorizontalFrame* size_map_bar =
      new FXHorizontalFrame(size_map_frame, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
  FXVerticalFrame* size_map_well =
      new FXVerticalFrame(size_map_frame, FRAME_SUNKEN | LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  size_map = new SizeMapView(size_map_well, this);
  // The button sends SizeMapView::ID_UP straight to the map rather than to this window, so the map
  // handles going up a level itself.
  size_map_up = new FXButton(size_map_bar, getstring(237), arrow_up, size_map, SizeMapView::ID_UP,
                             BUTTON_NORMAL | ICON_BEFORE_TEXT, 0, 0, 0, 0, 2, 2, 2, 2);
  // The size map starts hidden. The view menu's ID_SIZE_MAP_TOGGLE_SHOWN entry reaches
  // on_size_map_toggle_shown.
  size_map_frame->hide();

  // Pane 0, the tree, starts 250 pixels wide.
  main_split->setSplit(0, 250);

  // A FOX frame is shown when it is created, and ID_TOGGLESHOWN flips that state. The message
  // below therefore hides the file-list frame, which matches file_list_visible being false.
  file_list_visible = false;
  clear_sort_states();
  buttons_with_file_list->handle(this, FXSEL(SEL_COMMAND, FXWindow::ID_TOGGLESHOWN), NULL);

  new FXMenuCommand(menu_view, getstring(21), NULL, this, ID_FILE_LIST_TOGGLE_SHOWN);
  new FXMenuCommand(menu_view, getstring(235), NULL, this, ID_SIZE_MAP_TOGGLE_SHOWN);
  new FXMenuCommand(menu_view, getstring(236), NULL, this, ID_MENU_SAVE_SIZE_MAP);
  new FXMenuCommand(menu_actions, getstring(15), NULL, this, ID_MENU_NEW);
  // Loading a report is offered only in master mode; its handler stays in the map either way.
  if (master_mode) new FXMenuCommand(menu_actions, getstring(16), NULL, this, ID_MENU_LOAD_REPORT);
  new FXMenuCommand(menu_tree, getstring(25), NULL, this, ID_MENU_SHOW_COMMENTS);
  // The entry's text names its accelerator, Ctrl+F, which the entry puts
  // into this window's accelerator table.
  new FXMenuCommand(menu_tree, getstring(206), NULL, this, ID_MENU_SEARCH);
  new FXMenuCommand(menu_tree, getstring(250), NULL, this, ID_MENU_STATS);
  new FXMenuCommand(menu_tree, getstring(264), NULL, this, ID_MENU_DUPLICATES);
  new FXMenuCommand(menu_actions, getstring(17), NULL, this, ID_MENU_SAVE_REPORT);
  new FXMenuCommand(menu_actions, getstring(275), NULL, this, ID_MENU_IMPORT);
  new FXMenuCommand(menu_actions, getstring(274), NULL, this, ID_MENU_EXPORT);
  new FXMenuCommand(menu_actions, getstring(313), NULL, this, ID_MENU_UPDATE);
  new FXMenuCommand(menu_actions, getstring(314), NULL, this, ID_MENU_COMPARE);
  // Its text names its accelerator, Ctrl+L, as the search's entry does.
  new FXMenuCommand(menu_actions, getstring(365), NULL, this, ID_MENU_LIBRARY);
  new FXMenuSeparator(menu_actions);
  new FXMenuCommand(menu_actions, getstring(19), NULL, this, ID_MENU_QUIT);
  new FXMenuCommand(menu_branding, getstring(27), NULL, this, ID_MENU_EDIT_WELCOME_MSG);
  new FXMenuCommand(menu_branding, getstring(28), NULL, this, ID_MENU_EDIT_CAPTION);
  new FXMenuCommand(menu_branding, getstring(29), NULL, this, ID_MENU_EDIT_STATUSBAR);
  new FXMenuCommand(menu_branding, getstring(30), NULL, this, ID_MENU_EDIT_USER);
  new FXMenuCommand(menu_help, getstring(112), NULL, this, ID_MENU_HELP_ABOUT);
  new FXMenuCommand(menu_help, getstring(335), NULL, this, ID_MENU_CATALOGUE_ABOUT);

  // Name ascending is in place from the start, so the first press of the
  // name button sorts descending.
  on_file_list_sort_name(this, FXSEL(SEL_COMMAND, ID_SORT_BUTTON_NAME), NULL);

  // The picture is decoded here; data that does not decode leaves it empty.
  splash_image = new FXPNGIcon(app, icon_splash);
  // A zero width means the PNG data did not decode. The constructor only logs this and carries on.
  if (splash_image->getWidth() == 0) DBG_LOG("can't load splash image...");

  // The window stays hidden after construction and appears only when something later shows it.
  hide();
  DBG_LOG("ctor done");
}

// The pending ID_LOAD_INITIAL chore is removed first, so the application cannot call back into a
// window being destroyed.
MainWindow::~MainWindow() {
  getApp()->removeChore(this, ID_LOAD_INITIAL);
  // Their results are items of the tree that goes with this window.
  delete search_window;
  delete stats_window;
  delete duplicates_window;
  // It follows the library's tasks, which end after it.
  delete library_window;
  library_tasks.reset();
  release_startup();
  delete splash_window;
  delete splash_image;
  delete_shared_icons();
  delete folder_icon;
  delete window_icon;
  // Menu panes are top-level popups: their owner does not delete them.
  delete menu_actions;
  delete menu_view;
  delete menu_tree;
  delete menu_branding;
  delete menu_help;
  // The normal font goes back to the one apply_theme replaced, but only while ours is still the
  // application's. Ours is deleted after that, so the application is never left holding a deleted
  // font.
  if (previous_normal_font && getApp()->getNormalFont() == font) getApp()->setNormalFont(previous_normal_font);
  delete font;
  tree = nullptr;
}

// Sets the application's colours from theme, then installs a Helvetica copy of the current normal
// font as the new normal font. The old font is kept for the destructor to put back.
void MainWindow::apply_theme() {
  FXApp* app = getApp();
  app->setBaseColor(theme.base);
  app->setBackColor(theme.back);
  app->setBorderColor(theme.border);
  app->setForeColor(theme.fore);
  app->setSelforeColor(theme.selfore);
  app->setSelbackColor(theme.selback);
  app->setTipforeColor(theme.tipfore);
  app->setTipbackColor(theme.tipback);
  app->setSelMenuTextColor(theme.menufore);
  app->setSelMenuBackColor(theme.menuback);

  FXFontDesc desc;
  app->getNormalFont()->getFontDesc(desc);
  // Copying at most the size minus one and writing the terminator keeps face null-terminated even
  // when the name would not fit.
  std::strncpy(desc.face, "Helvetica", sizeof desc.face - 1);
  desc.face[sizeof desc.face - 1] = '\0';
  // Only remembered here, not deleted; the destructor restores it.
  previous_normal_font = app->getNormalFont();
  font = new ThemeFont(app, desc);
  app->setNormalFont(font);
}

// Centres the window on the main screen, whose offset and size the g_main_screen globals hold.
// When either dimension is zero, it only logs.
void MainWindow::force_center_window() {
  if (g_main_screen_width && g_main_screen_height) {
    // Example: a 1920 by 1080 screen at offset 0,0 and a 720 by 400 window give x = 960 - 360 =
    // 600 and y = 540 - 200 = 340.
    FXint x = static_cast<FXint>(g_main_screen_offs_x + g_main_screen_width / 2) - getWidth() / 2;
    FXint y = static_cast<FXint>(g_main_screen_offs_y + g_main_screen_height / 2) - getHeight() / 2;
    DBG_LOG("centering to %d,%d", x, y);
    move(x, y);
  } else {
    DBG_LOG("centering not supported, can't pull screen info from the system");
  }
}

//
// Quitting
//

long MainWindow::on_menu_quit(FXObject*, FXSelector, void*) {
  // When may_lose_changes returns false, the quit is cancelled; returning 1 marks the message as
  // handled either way.
  if (!may_lose_changes(390)) return 1;
  // Quits through the application's ID_QUIT rather than by closing just this window.
  getApp()->handle(this, FXSEL(SEL_COMMAND, FXApp::ID_QUIT), NULL);
  return 1;
}

// Closing from the window frame asks the same question as the quit entry. Returning 1 keeps FOX
// from closing the window on its own.
long MainWindow::on_close(FXObject* sender, FXSelector sel, void* ptr) { return on_menu_quit(sender, sel, ptr); }

// The unsaved-changes flag is set in many places, the catalogue's own code
// among them; the title follows it here, in the toolkit's update pass.
long MainWindow::on_update_title(FXObject* sender, FXSelector sel, void* ptr) {
  // Comparing first avoids setting the same title on every update pass.
  FXString title = current_title();
  if (title != getTitle()) setTitle(title);
  // Passing the message on keeps FXMainWindow's usual update handling, which this map entry would
  // otherwise take over.
  return FXMainWindow::onUpdate(sender, sel, ptr);
}

// Returns 1 to mark expand and collapse as handled, with nothing more to do.
long MainWindow::on_tree_expand_or_collapse(FXObject*, FXSelector, void*) { return 1; }

//
// Help
//

long MainWindow::on_menu_help_about(FXObject*, FXSelector, void*) {
  // execute runs a modal loop and returns only when the dialog closes, so the dialog can live on
  // the stack.
  AboutWindow about(this);
  about.execute(PLACEMENT_OWNER);
  return 1;
}
