/*
 * Tests the main window through a GUI fixture: the menus' entries, the hidden first frame, the
 * theme colours, quitting with and without unsaved changes, the title and the startup self-check
 * behind the splash. The helpers run the real event loop and act on it through timers (after,
 * when, cancel), finding dialogs' buttons and pressing them as a click would. The tests share
 * state with the window: dirty, branding_caption and TestingThread::self_check. StartupTest resets
 * self_check after each test.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "branding.h"
#include "gui_harness.h"
#include "i18n/i18n.h"
#include "main.h"
#include "splash.h"
#include "test_support.h"
#include "threads/TestingThread.h"
#include "utils/gfx/GraphicsProvider.h"
#include "vantis.h"
#include "widgets/CustomFXTreeList.h"

namespace {

// Runs the application's event loop until it is told to quit, or for at most
// limit_ms; true when it ended by the quit command.
bool runs_until_quit(int limit_ms = 1500) {
  // The limit timer marks a timeout and stops the loop, so run() always returns. Cancelling it
  // afterwards keeps a pending timer from stopping a later loop.
  bool timed_out = false;
  TimerHandle limit = after(limit_ms, [&timed_out] {
    timed_out = true;
    test_app()->stop();
  });
  test_app()->run();
  cancel(limit);
  return !timed_out;
}

// A button caption as shown: without the "&" that marks its hot key.
std::string strip_hot_key(int id) { return stripHotKey(getstring(id)).text(); }

// Depth-first, in child order, so buttons nested in frames are found too, each listed before the
// buttons inside it.
void collect_buttons(FXWindow* w, std::vector<FXButton*>& out) {
  for (FXWindow* child = w->getFirst(); child; child = child->getNext()) {
    if (child->isMemberOf(FXMETACLASS(FXButton))) out.push_back(static_cast<FXButton*>(child));
    collect_buttons(child, out);
  }
}

std::vector<std::string> button_captions(FXWindow* box) {
  std::vector<FXButton*> found;
  collect_buttons(box, found);
  std::vector<std::string> out;
  for (FXButton* b : found) out.push_back(b->getText().text());
  return out;
}

// Presses the button of box captioned text (hot-key mark and all) as a click
// does; false when there is none.
bool press_button(FXWindow* box, const char* text) {
  std::vector<FXButton*> found;
  collect_buttons(box, found);
  for (FXButton* b : found)
    if (b->getText() == stripHotKey(text)) return b->getTarget()->handle(b, FXSEL(SEL_COMMAND, b->getSelector()), nullptr);
  return false;
}

class MainWindowTest : public MainWindowFixture {
 protected:
  // Delivers the message with the window as its own sender, as the menu or the window manager
  // would.
  void send(FXSelector type, FXSelector id) { window->handle(window, FXSEL(type, id), nullptr); }
};

}  // namespace

TEST_F(MainWindowTest, MenusHoldTheirEntriesInOrder) {
  Internationalization* t = Internationalization::instance();
  std::vector<MenuEntry> actions = menu_entries(window->menu_actions);
  // A separator shows as "-" with id 0. For the library entry only the part before the tab is
  // compared, as with the search entry below.
  EXPECT_EQ(actions, (std::vector<MenuEntry>{
                         {t->getstring(15), MainWindow::ID_MENU_NEW},
                         {t->getstring(16), MainWindow::ID_MENU_LOAD_REPORT},
                         {t->getstring(17), MainWindow::ID_MENU_SAVE_REPORT},
                         {t->getstring(275), MainWindow::ID_MENU_IMPORT},
                         {t->getstring(274), MainWindow::ID_MENU_EXPORT},
                         {t->getstring(313), MainWindow::ID_MENU_UPDATE},
                         {t->getstring(314), MainWindow::ID_MENU_COMPARE},
                         {FXString(t->getstring(365)).section('\t', 0).text(), MainWindow::ID_MENU_LIBRARY},
                         {"-", 0},
                         {t->getstring(19), MainWindow::ID_MENU_QUIT},
                     }));

  std::vector<MenuEntry> branding = menu_entries(window->menu_branding);
  EXPECT_EQ(branding, (std::vector<MenuEntry>{{t->getstring(27), MainWindow::ID_MENU_EDIT_WELCOME_MSG},
                                                {t->getstring(28), MainWindow::ID_MENU_EDIT_CAPTION},
                                                {t->getstring(29), MainWindow::ID_MENU_EDIT_STATUSBAR},
                                                {t->getstring(30), MainWindow::ID_MENU_EDIT_USER}}));

  // The search entry's text names its accelerator after a tab, which the
  // menu shows apart from the label.
  std::vector<MenuEntry> tree_menu = menu_entries(window->menu_tree);
  EXPECT_EQ(tree_menu, (std::vector<MenuEntry>{
                           {t->getstring(25), MainWindow::ID_MENU_SHOW_COMMENTS},
                           {FXString(t->getstring(206)).section('\t', 0).text(), MainWindow::ID_MENU_SEARCH},
                           {t->getstring(250), MainWindow::ID_MENU_STATS},
                           {t->getstring(264), MainWindow::ID_MENU_DUPLICATES},
                       }));
  EXPECT_EQ(menu_entries(window->menu_view),
            (std::vector<MenuEntry>{{t->getstring(21), MainWindow::ID_FILE_LIST_TOGGLE_SHOWN},
                                    {t->getstring(235), MainWindow::ID_SIZE_MAP_TOGGLE_SHOWN},
                                    {t->getstring(236), MainWindow::ID_MENU_SAVE_SIZE_MAP}}));

  EXPECT_EQ(menu_entries(window->menu_help),
            (std::vector<MenuEntry>{{t->getstring(112), MainWindow::ID_MENU_HELP_ABOUT},
                                    {t->getstring(335), MainWindow::ID_MENU_CATALOGUE_ABOUT}}));

  std::vector<std::string> titles;
  for (FXWindow* w = window->menu->getFirst(); w; w = w->getNext())
    if (w->isMemberOf(FXMETACLASS(FXMenuTitle))) titles.push_back(static_cast<FXMenuTitle*>(w)->getText().text());
  // Only the menu bar's FXMenuTitle children are counted, in order: five titles.
  EXPECT_EQ(titles, (std::vector<std::string>{t->getstring(14), t->getstring(20), t->getstring(22),
                                                t->getstring(26), t->getstring(111)}));
}

TEST_F(MainWindowTest, FrameStartsHiddenWithTreeOnlyAndTitle) {
  EXPECT_FALSE(window->shown());
  EXPECT_FALSE(window->file_list_visible);
  EXPECT_FALSE(window->buttons_with_file_list->shown());
  ASSERT_NE(tree, nullptr);
  EXPECT_TRUE(window->containsChild(tree));
  EXPECT_STREQ(window->getTitle().text(), "Failo naršyklė");
  // The unshown frame already has its default 720×400 size, and the file list's five headers exist
  // although the list is hidden.
  EXPECT_EQ(window->getWidth(), 720);
  EXPECT_EQ(window->getHeight(), 400);
  EXPECT_STREQ(window->lab_elem_count->getText().text(), "1");
  EXPECT_STREQ(window->lab_elem_size->getText().text(), "2");
  EXPECT_EQ(window->file_list->getNumHeaders(), 5);
  EXPECT_EQ(window->file_list->getHeaderSize(0), 200);
}

TEST_F(MainWindowTest, WidgetsTakeTheThemeColours) {
  EXPECT_EQ(app()->getBaseColor(), FXRGB(239, 239, 239));
  EXPECT_EQ(app()->getSelbackColor(), FXRGB(103, 141, 178));
  EXPECT_EQ(app()->getTipbackColor(), FXRGB(255, 255, 225));
  EXPECT_EQ(tree->getBackColor(), FXRGB(255, 255, 255));
  EXPECT_EQ(tree->getTextColor(), FXRGB(0, 0, 0));
  EXPECT_EQ(tree->getSelBackColor(), FXRGB(103, 141, 178));
  EXPECT_EQ(tree->getSelTextColor(), FXRGB(255, 255, 255));
  EXPECT_EQ(window->file_list->getSelBackColor(), FXRGB(103, 141, 178));
  FXFontDesc desc;
  window->font->getFontDesc(desc);
  EXPECT_STREQ(desc.face, "Helvetica");
  EXPECT_EQ(app()->getNormalFont(), window->font);
}

TEST_F(MainWindowTest, QuitWithoutChangesEndsAtOnce) {
  // With nothing unsaved no question is asked, so the quit stops the loop well before the 1500 ms
  // limit.
  after(50, [this] { send(SEL_COMMAND, MainWindow::ID_MENU_QUIT); });
  EXPECT_TRUE(runs_until_quit());
}

// The unsaved-changes question is answered by pressing its buttons, so that
// each caption is tied to what it does.
TEST_F(MainWindowTest, QuitOrCloseWithChangesOffersSaveDontSaveOrCancel) {
  // mkdtemp fills in the XXXXXX in place, so pattern then holds the new directory's path.
  char pattern[] = "/tmp/vantis-quit-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  struct Case {
    FXSelector type;
    FXSelector id;
    int button;            // string of the button pressed
    const char* save_as;   // name chosen in the save dialog; null: cancelled
    bool quits;
  } cases[] = {
      {SEL_COMMAND, MainWindow::ID_MENU_QUIT, 10, nullptr, false},
      {SEL_CLOSE, 0, 10, nullptr, false},
      {SEL_COMMAND, MainWindow::ID_MENU_QUIT, 392, nullptr, true},
      {SEL_CLOSE, 0, 392, nullptr, true},
      {SEL_COMMAND, MainWindow::ID_MENU_QUIT, 391, nullptr, false},
      {SEL_CLOSE, 0, 391, "saved", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.button));
    dirty = true;
    FXString asked;
    std::vector<std::string> buttons;
    bool save_dialog_seen = false;
    after(50, [this, c] { send(c.type, c.id); });
    // The callback always returns false, so it keeps answering every modal window that appears
    // until it is cancelled below.
    TimerHandle answering = when(
        [&] {
          FXWindow* box = modal_window();
          if (!box) return false;
          if (box->isMemberOf(FXMETACLASS(FXFileDialog))) {
            save_dialog_seen = true;
            FXFileDialog* dialog = static_cast<FXFileDialog*>(box);
            if (c.save_as) dialog->setFilename((dir + "/" + c.save_as).c_str());
            dialog->handle(dialog, FXSEL(SEL_COMMAND, c.save_as ? FXDialogBox::ID_ACCEPT : FXDialogBox::ID_CANCEL),
                           nullptr);
          } else if (box->isMemberOf(FXMETACLASS(FXMessageBox)) && asked.empty()) {
            asked = message_box_text(box);
            buttons = button_captions(box);
            EXPECT_TRUE(press_button(box, getstring(c.button)));
          } else if (box->isMemberOf(FXMETACLASS(FXMessageBox))) {
            answer_modal(FXMessageBox::ID_CLICKED_OK);  // saved
          }
          return false;
        },
        20, 10000);
    // A save gets a longer limit because the file dialog and the write come before the quit.
    EXPECT_EQ(runs_until_quit(c.save_as ? 10000 : 1500), c.quits);
    cancel(answering);
    pump();
    EXPECT_STREQ(asked.text(), getstring(390));
    EXPECT_EQ(buttons, (std::vector<std::string>{strip_hot_key(392), strip_hot_key(10), strip_hot_key(391)}));
    EXPECT_EQ(save_dialog_seen, c.button == 391);
    // dirty is cleared only by a completed save. A cancelled dialog or quitting without saving
    // leaves it set.
    EXPECT_EQ(dirty, !c.save_as);
    // The name chosen was "saved", so the file written is saved.vantis: the save adds the
    // extension.
    EXPECT_EQ(access((dir + "/saved.vantis").c_str(), F_OK) == 0, c.save_as != nullptr);
  }
  // Removes the temporary directory and whatever was saved into it.
  std::system(("rm -rf '" + dir + "'").c_str());
}

// The title tells the catalogue (its caption, else the program's title),
// its file's name and, with a leading "*", unsaved changes; it follows the
// unsaved-changes flag wherever that is set.
TEST_F(MainWindowTest, TitleShowsCaptionFileAndUnsavedMark) {
  window->show();
  const struct {
    const char* caption;
    const char* file;
    bool unsaved;
    const char* title;
  } cases[] = {
      {"", "", false, "Failo naršyklė"},
      {"", "", true, "*Failo naršyklė"},
      {"", "/tmp/a/Diskas 1.vantis", false, "Failo naršyklė — Diskas 1.vantis"},
      {"Nuotraukos", "/tmp/a/foto.vantis", false, "Nuotraukos — foto.vantis"},
      {"Nuotraukos", "/tmp/a/foto.vantis", true, "*Nuotraukos — foto.vantis"},
      {"Nuotraukos", "", true, "*Nuotraukos"},
  };
  for (const auto& c : cases) {
    branding_caption = c.caption;
    window->set_catalogue_file(c.file);
    dirty = c.unsaved;
    app()->refresh();  // as every event does
    // The title changes through the GUI update pass, not at once, so the events are pumped until
    // it matches, and it is printed on failure.
    EXPECT_TRUE(pump_until([&] { return window->getTitle() == c.title; })) << window->getTitle().text();
  }
  // Resets the shared state so later tests start with no caption, no file and no unsaved changes.
  branding_caption = "";
  window->set_catalogue_file("");
  dirty = false;
}

namespace {

class StartupTest : public GuiTest {
 protected:
  void TearDown() override {
    // Puts back a passing self-check so a test's replacement never carries over to later tests.
    TestingThread::self_check = [] { return true; };
    GuiTest::TearDown();
  }
  GraphicsProvider gfx;
};

}  // namespace

TEST_F(StartupTest, PassingSelfCheckHidesSplashAndShowsMainWindowOnce) {
  // The check is slowed so that it is still running when the splash is inspected just after
  // create().
  TestingThread::self_check = [] {
    FXThread::sleep(300000000);
    return true;
  };
  MainWindow* window = new MainWindow(app(), &gfx, nullptr, nullptr, 0, true);
  window->create();
  ASSERT_NE(window->splash_window, nullptr);
  EXPECT_TRUE(window->splash_window->shown());
  EXPECT_FALSE(window->shown());
  ASSERT_TRUE(pump_until([window] { return window->shown(); }));
  EXPECT_FALSE(window->splash_window->shown());
  // After a passing check the startup threads and the signal are released and their pointers
  // cleared.
  EXPECT_EQ(window->testing_thread, nullptr);
  EXPECT_EQ(window->init_monitor_thread, nullptr);
  EXPECT_EQ(window->init_sig, nullptr);
  // The window is moved while hidden and shown again; keeping x+17 shows that centring happens
  // only on the first show.
  FXint x = window->getX();
  window->hide();
  window->move(x + 17, window->getY());
  window->show();
  pump();
  EXPECT_EQ(window->getX(), x + 17);  // later shows do not centre again
  delete window;
}

TEST_F(StartupTest, FailingSelfCheckShowsErrorOverSplashAndQuits) {
  TestingThread::self_check = [] { return false; };
  MainWindow* window = new MainWindow(app(), &gfx, nullptr, nullptr, 0, true);
  window->create();
  FXString text;
  FXString caption;
  bool main_shown_during_box = true;
  bool splash_shown_during_box = false;
  when([&] {
    FXWindow* box = modal_window();
    if (!box) return false;
    text = message_box_text(box);
    caption = static_cast<FXTopWindow*>(box)->getTitle();
    main_shown_during_box = window->shown();
    splash_shown_during_box = window->splash_window->shown();
    // Records what the error box said and what was shown meanwhile, then closes the box with OK,
    // after which the window quits the loop.
    return answer_modal(FXMessageBox::ID_CLICKED_OK);
  });
  EXPECT_TRUE(runs_until_quit(10000));
  EXPECT_STREQ(caption.text(), "Internal error");
  EXPECT_STREQ(text.text(),
               "Initial self-test failed! Can't allow to run the application, because not sure what will happen.");
  EXPECT_FALSE(main_shown_during_box);
  EXPECT_TRUE(splash_shown_during_box);
  EXPECT_EQ(tree, nullptr);  // the window closed itself and is gone
}
