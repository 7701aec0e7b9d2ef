#include <gtest/gtest.h>

#include <string>
#include <vector>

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
  bool timed_out = false;
  TimerHandle limit = after(limit_ms, [&timed_out] {
    timed_out = true;
    test_app()->stop();
  });
  test_app()->run();
  cancel(limit);
  return !timed_out;
}

class MainWindowTest : public MainWindowFixture {
 protected:
  void send(FXSelector type, FXSelector id) { window->handle(window, FXSEL(type, id), nullptr); }
};

}  // namespace

TEST_F(MainWindowTest, MenusHoldTheirEntriesInOrder) {
  Internationalization* t = Internationalization::instance();
  std::vector<MenuEntry> actions = menu_entries(window->menu_actions);
  EXPECT_EQ(actions, (std::vector<MenuEntry>{
                         {t->getstring(15), MainWindow::ID_MENU_NEW},
                         {t->getstring(16), MainWindow::ID_MENU_LOAD_REPORT},
                         {t->getstring(17), MainWindow::ID_MENU_SAVE_REPORT},
                         {t->getstring(2202), MainWindow::ID_MENU_IMPORT},
                         {t->getstring(2201), MainWindow::ID_MENU_EXPORT},
                         {t->getstring(1803), MainWindow::ID_MENU_UPDATE},
                         {t->getstring(1804), MainWindow::ID_MENU_COMPARE},
                         {FXString(t->getstring(1717)).section('\t', 0).text(), MainWindow::ID_MENU_LIBRARY},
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
                           {t->getstring(2116), MainWindow::ID_MENU_STATS},
                           {t->getstring(2130), MainWindow::ID_MENU_DUPLICATES},
                       }));
  EXPECT_EQ(menu_entries(window->menu_view),
            (std::vector<MenuEntry>{{t->getstring(21), MainWindow::ID_FILE_LIST_TOGGLE_SHOWN},
                                    {t->getstring(2101), MainWindow::ID_SIZE_MAP_TOGGLE_SHOWN},
                                    {t->getstring(2102), MainWindow::ID_MENU_SAVE_SIZE_MAP}}));

  EXPECT_EQ(menu_entries(window->menu_help),
            (std::vector<MenuEntry>{{t->getstring(112), MainWindow::ID_MENU_HELP_ABOUT},
                                    {t->getstring(1825), MainWindow::ID_MENU_CATALOGUE_ABOUT}}));

  std::vector<std::string> titles;
  for (FXWindow* w = window->menu->getFirst(); w; w = w->getNext())
    if (w->isMemberOf(FXMETACLASS(FXMenuTitle))) titles.push_back(static_cast<FXMenuTitle*>(w)->getText().text());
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
  after(50, [this] { send(SEL_COMMAND, MainWindow::ID_MENU_QUIT); });
  EXPECT_TRUE(runs_until_quit());
}

TEST_F(MainWindowTest, QuitOrCloseWithChangesAsksFirst) {
  struct Case {
    FXSelector type;
    FXSelector id;
    FXSelector answer;
    bool quits;
  } cases[] = {
      {SEL_COMMAND, MainWindow::ID_MENU_QUIT, FXMessageBox::ID_CLICKED_NO, false},
      {SEL_COMMAND, MainWindow::ID_MENU_QUIT, FXMessageBox::ID_CLICKED_YES, true},
      {SEL_CLOSE, 0, FXMessageBox::ID_CLICKED_NO, false},
      {SEL_CLOSE, 0, FXMessageBox::ID_CLICKED_YES, true},
  };
  for (const Case& c : cases) {
    dirty = true;
    FXString asked;
    after(50, [this, c] { send(c.type, c.id); });
    when([&asked, c] {
      FXWindow* box = modal_window();
      if (!box) return false;
      asked = message_box_text(box);
      return answer_modal(c.answer);
    });
    EXPECT_EQ(runs_until_quit(), c.quits) << c.type << "/" << c.answer;
    EXPECT_STREQ(asked.text(), Internationalization::instance()->getstring(117));
    EXPECT_TRUE(dirty);
  }
}

namespace {

class StartupTest : public GuiTest {
 protected:
  void TearDown() override {
    TestingThread::self_check = [] { return true; };
    GuiTest::TearDown();
  }
  GraphicsProvider gfx;
};

}  // namespace

TEST_F(StartupTest, PassingSelfCheckHidesSplashAndShowsMainWindowOnce) {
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
  EXPECT_EQ(window->testing_thread, nullptr);
  EXPECT_EQ(window->init_monitor_thread, nullptr);
  EXPECT_EQ(window->init_sig, nullptr);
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
