// The banner's owner line and its offer to open the maker's web address, and
// the browser launcher behind it.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "gui_harness.h"
#include "i18n/i18n.h"
#include "utils/env/DefaultBrowser.h"
#include "utils/env/XdgUtils.h"
#include "widgets/BrandingPanel.h"

namespace {

// A directory with a stand-in "xdg-open" that records its arguments, put
// first on PATH for one test.
class FakeDesktop {
 public:
  explicit FakeDesktop(bool with_tool) {
    // mkdtemp fills in the six X's in place, so the pattern must be a writable array. The name it
    // returns becomes dir and is used for both the script and the args file.
    char pattern[] = "/tmp/vantis-xdg-XXXXXX";
    dir = mkdtemp(pattern);
    if (with_tool) {
      std::ofstream tool(dir + "/xdg-open");
      // The script writes each of its arguments on a line of its own into dir/args. A single
      // argument therefore reads back as its text plus one newline.
      tool << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << dir << "/args'\n";
      tool.close();
      // Without mode 0755 the script would not be runnable through a PATH lookup.
      chmod((dir + "/xdg-open").c_str(), 0755);
    }
    const char* old = std::getenv("PATH");
    // An unset PATH is kept as an empty string, so the destructor sets PATH to empty rather than
    // leaving it unset.
    previous = old ? old : "";
    // With the tool, PATH holds only the temporary directory. Without it, PATH holds the empty
    // directory and a directory that does not exist, so no xdg-open is found at all.
    setenv("PATH", with_tool ? dir.c_str() : (dir + ":/nonexistent").c_str(), 1);
  }
  ~FakeDesktop() {
    setenv("PATH", previous.c_str(), 1);
    // Deletes the directory together with the script and any args file.
    std::system(("rm -rf '" + dir + "'").c_str());
  }
  // The arguments the tool was started with, one per line, once it has run.
  std::string arguments() const {
    // The tool runs in its own process and may not have written args yet. This polls 200 times at
    // 10 ms, about two seconds, and gives an empty string if nothing appears.
    for (int i = 0; i < 200; ++i) {
      std::ifstream in(dir + "/args");
      std::ostringstream s;
      s << in.rdbuf();
      if (!s.str().empty()) return s.str();
      usleep(10000);
    }
    return "";
  }
  // Checks for args at once, without waiting. Callers pause first.
  bool started() const { return access((dir + "/args").c_str(), F_OK) == 0; }
  std::string dir;

 private:
  std::string previous;
};

bool no_children_left() {
  int status;
  // waitpid(-1, WNOHANG) fails with ECHILD only when the process has no children left to wait for.
  // True therefore means the launcher reaped the tool's process.
  return waitpid(-1, &status, WNOHANG) < 0 && errno == ECHILD;
}

}  // namespace

// The address holds spaces, a semicolon, a $(...) substitution, an ampersand and a single quote.
// Reading back exactly it plus one newline shows it reached the tool as a single argument, unsplit
// and unexpanded. xdg_open must record the full path where the tool was found.
TEST(Browser, StartsTheToolDirectlyWithTheAddressAsOneArgument) {
  FakeDesktop desktop(true);
  XdgUtils xdg;
  DefaultBrowser browser(xdg);
  const std::string address = "https://example.org/a b;$(touch /tmp/x)&c'd";
  EXPECT_TRUE(browser.invoke(address));
  EXPECT_EQ(desktop.arguments(), address + "\n");
  EXPECT_EQ(xdg.xdg_open, desktop.dir + "/xdg-open");
  EXPECT_TRUE(no_children_left());
}

// With no xdg-open on PATH, invoke returns false, xdg_open stays empty, and no process is left
// behind.
TEST(Browser, MissingToolIsAFailure) {
  FakeDesktop desktop(false);
  XdgUtils xdg;
  DefaultBrowser browser(xdg);
  EXPECT_FALSE(browser.invoke(VANTIS_WEB_ADDRESS));
  EXPECT_TRUE(xdg.xdg_open.empty());
  EXPECT_TRUE(no_children_left());
}

TEST(Browser, ToolThatCannotBeExecutedIsAFailure) {
  FakeDesktop desktop(true);
  chmod((desktop.dir + "/xdg-open").c_str(), 0755);
  // A file that is executable but not a program the system can start.
  std::ofstream(desktop.dir + "/xdg-open") << "\x7f" "ELF garbage";
  XdgUtils xdg;
  DefaultBrowser browser(xdg);
  // Even though the file cannot be started, invoke must report false and leave no child.
  EXPECT_FALSE(browser.invoke(VANTIS_WEB_ADDRESS));
  EXPECT_TRUE(no_children_left());
}

// The rows run in turn on one banner, so each row also checks that names from the row before do
// not linger. Strings 105 and 106 are the prefixes placed before the disk name and the user name.
TEST(BannerLine, OwnerLineFromDiskAndUser) {
  FXMainWindow shell(test_app(), "banner");
  BrandingPanel* banner = new BrandingPanel(&shell, LAYOUT_FILL_X);
  const std::string model = getstring(105);
  const std::string owner = getstring(106);
  struct Case {
    const char* disk;
    const char* user;
    std::string line;
  } cases[] = {
      {"", "", VANTIS_WEB_ADDRESS},
      {"D1", "U1", model + "D1, " + owner + "U1 -- " + VANTIS_WEB_ADDRESS},
      {"", "U1", owner + "U1 -- " + VANTIS_WEB_ADDRESS},
      {"D1", "", model + "D1 -- " + VANTIS_WEB_ADDRESS},
      {"", "", VANTIS_WEB_ADDRESS},  // a later load without names clears the line
  };
  for (const Case& c : cases) {
    banner->set_disk_name(c.disk);
    banner->set_user_name(c.user);
    banner->update_header();
    EXPECT_EQ(banner->banner_line().text(), c.line) << c.disk << "/" << c.user;
  }
  // The banner asks for a fixed height of 42 and a default width of zero.
  EXPECT_EQ(banner->getDefaultHeight(), 42);
  EXPECT_EQ(banner->getDefaultWidth(), 0);
}

// Each test gets a shown 500x60 window filled by the banner. TearDown deletes the shell, and FOX
// deletes its child banner along with it.
class BannerClick : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    if (IsSkipped()) return;
    shell = new FXMainWindow(app(), "banner", nullptr, nullptr, DECOR_ALL, 0, 0, 500, 60);
    banner = new BrandingPanel(shell, LAYOUT_FILL);
    shell->create();
    shell->show(PLACEMENT_SCREEN);
    pump();
  }
  void TearDown() override {
    delete shell;
    GuiTest::TearDown();
  }

  // Clicks the banner and answers its boxes in turn with answers; returns
  // the texts of the boxes shown.
  std::vector<std::string> click(std::vector<FXSelector> answers) {
    std::vector<std::string> texts;
    size_t next = 0;
    // Each time a modal box is up and answers remain, the callback records the box's text and then
    // answers it with the next entry. Boxes beyond the list are left alone.
    TimerHandle answering = when([&] {
      FXWindow* box = modal_window();
      if (!box || next >= answers.size()) return false;
      texts.push_back(message_box_text(box).text());
      answer_modal(answers[next++]);
      return false;
    });
    FXEvent ev;
    ev.type = SEL_LEFTBUTTONPRESS;
    ev.win_x = 100;
    ev.win_y = 20;
    // The press goes straight to handle() at a point inside the banner. The boxes it opens run
    // modally inside this call, which is why the timer has to answer them before click() can
    // return.
    banner->handle(banner, FXSEL(SEL_LEFTBUTTONPRESS, 0), &ev);
    cancel(answering);
    return texts;
  }

  FXMainWindow* shell = nullptr;
  BrandingPanel* banner = nullptr;
};

TEST_F(BannerClick, CancelDoesNothing) {
  FakeDesktop desktop(true);
  std::vector<std::string> texts = click({FXMessageBox::ID_CLICKED_CANCEL});
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], getstring(200));
  // The 100 ms pause gives a tool that had been started time to write args.
  usleep(100000);
  EXPECT_FALSE(desktop.started());
}

TEST_F(BannerClick, OkOpensTheAddress) {
  FakeDesktop desktop(true);
  std::vector<std::string> texts = click({FXMessageBox::ID_CLICKED_OK});
  EXPECT_EQ(texts.size(), 1u);
  EXPECT_EQ(desktop.arguments(), std::string(VANTIS_WEB_ADDRESS) + "\n");
}

TEST_F(BannerClick, OkWithoutBrowserShowsTheAddressToVisit) {
  FakeDesktop desktop(false);
  // Without xdg-open, OK on the offer leads to a second box. Its text is string 201 formatted with
  // the web address.
  std::vector<std::string> texts = click({FXMessageBox::ID_CLICKED_OK, FXMessageBox::ID_CLICKED_OK});
  ASSERT_EQ(texts.size(), 2u);
  FXString expected;
  expected.format(getstring(201), VANTIS_WEB_ADDRESS);
  EXPECT_EQ(texts[1], expected.text());
}
