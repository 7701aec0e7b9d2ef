// The licences window on the test display: every view holds its embedded
// text byte for byte and cannot be edited, the tabs come in order, and the
// dialog can be resized.

#include <fx.h>
#include <gtest/gtest.h>
#include <png.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "LicensesWindow.h"
#include "gui_harness.h"
#include "i18n/i18n.h"
#include "test_support.h"

namespace {

// Each test gets a shown owner main window and a licences window placed over it; TearDown destroys
// them in the reverse order.
class LicensesTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    if (IsSkipped()) return;
    // The owner is created and shown first because the dialog is placed relative to it, and pump
    // lets the layout settle so the sizes the tests read are the laid-out ones.
    owner = std::make_unique<FXMainWindow>(app(), "owner", nullptr, nullptr, DECOR_ALL, 0, 0, 400, 300);
    owner->create();
    owner->show(PLACEMENT_SCREEN);
    window = std::make_unique<LicensesWindow>(owner.get());
    window->create();
    window->show(PLACEMENT_OWNER);
    pump();
  }
  void TearDown() override {
    // The dialog goes before its owner, and GuiTest's own teardown runs last.
    window.reset();
    owner.reset();
    GuiTest::TearDown();
  }

  // One tab's caption, the view that must show it and the asset file whose bytes that view must
  // hold.
  struct View {
    const char* tab;
    FXText* text;
    const char* file;
  };
  // Listed in tab order: TabsInOrderWithTheirNotices compares the tab captions against this order,
  // so a new licence belongs here at its tab's place.
  std::vector<View> views() const {
    return {
        {"FOX Toolkit", window->license_fox, "fox_license_gz.txt"},
        {"libpng", window->license_libpng, "libpng_license_gz.txt"},
        {"zlib", window->license_zlib, "zlib_license_gz.txt"},
        {"Mini-XML", window->license_minixml, "minixml_license_gz.txt"},
        {"libb64", window->license_libb64, "libb64_license_gz.txt"},
        {"ISA-L", window->license_isal, "isal_license_gz.txt"},
        {"libdeflate", window->license_libdeflate, "libdeflate_license_gz.txt"},
    };
  }

  static std::string asset(const char* file) {
    return read_bytes(std::string(VANTIS_SOURCE_DIR) + "/assets/licenses/" + file);
  }

  // Built from the length, not up to a terminator, so bytes after an embedded zero are still
  // compared.
  static std::string content(FXText* text) {
    FXString s = text->getText();
    return std::string(s.text(), s.length());
  }

  // The labels of the page that holds text, above its framed view.
  static std::vector<std::string> notices(FXText* text) {
    std::vector<std::string> out;
    // The view's parent is its frame and the frame's parent is the page, so walking the page's
    // children finds the labels beside the frame.
    for (FXWindow* w = text->getParent()->getParent()->getFirst(); w; w = w->getNext())
      if (w->isMemberOf(FXMETACLASS(FXLabel))) out.push_back(static_cast<FXLabel*>(w)->getText().text());
    return out;
  }

  std::unique_ptr<FXMainWindow> owner;
  std::unique_ptr<LicensesWindow> window;
};

TEST_F(LicensesTest, EachViewHoldsExactlyItsTextFromAssets) {
  for (const View& v : views()) {
    SCOPED_TRACE(v.tab);
    const std::string want = asset(v.file);
    // An absent or truncated asset fails here with its own message rather than as a size mismatch
    // below.
    ASSERT_GT(want.size(), 500u) << "missing or short licence file";
    const std::string got = content(v.text);
    EXPECT_EQ(got.size(), want.size());
    // A plain == keeps gtest from printing both whole licences when they differ.
    EXPECT_TRUE(got == want) << "the text differs from assets/licenses/" << v.file;
    EXPECT_EQ(v.text->getTarget(), window.get());
    EXPECT_TRUE(v.text->getTextStyle() & TEXT_WORDWRAP);
  }
}

// Any length works: a text far longer than any buffer the program might
// size for licences, with letters outside ASCII, and with no terminator
// after its last byte.
TEST_F(LicensesTest, PopulateTakesAnyLengthAndNoTerminator) {
  std::string text;
  // Lines like "Licencija Nr. 0 – žodis" are appended until the text reaches 100000 bytes; the
  // dash and the ž take several bytes each in UTF-8.
  for (int i = 0; text.size() < 100000; i++) text += "Licencija Nr. " + std::to_string(i) + " – žodis\n";
  // Four X bytes follow the text in the buffer, so a view that read past the given length would
  // end in X's and fail the comparison.
  std::string buffer = text + "XXXX";
  ASSERT_TRUE(LicensesWindow::populate_license(reinterpret_cast<const unsigned char*>(buffer.data()), text.size(),
                                               window->license_zlib));
  EXPECT_TRUE(content(window->license_zlib) == text);
  EXPECT_EQ(window->license_zlib->getLength(), static_cast<FXint>(text.size()));

  // A length the view cannot address is refused before any byte is read.
  const size_t too_long = static_cast<size_t>(std::numeric_limits<FXint>::max()) + 1;
  EXPECT_FALSE(LicensesWindow::populate_license(reinterpret_cast<const unsigned char*>(buffer.data()), too_long,
                                                window->license_zlib));
  EXPECT_TRUE(content(window->license_zlib) == text);
}

TEST_F(LicensesTest, TabsInOrderWithTheirNotices) {
  std::vector<std::string> tabs;
  // A tab book's children are tab items and their pages in turn; only the FXTabItem children are
  // collected.
  for (FXWindow* w = window->tabs->getFirst(); w; w = w->getNext())
    if (w->isMemberOf(FXMETACLASS(FXTabItem))) tabs.push_back(static_cast<FXTabItem*>(w)->getText().text());
  std::vector<std::string> want;
  for (const View& v : views()) want.push_back(v.tab);
  EXPECT_EQ(tabs, want);

  EXPECT_EQ(notices(window->license_fox),
            std::vector<std::string>{"\nThis software uses the FOX Toolkit Library\n(http://www.fox-toolkit.org).\n"});
  EXPECT_EQ(notices(window->license_libpng), std::vector<std::string>{png_get_copyright(NULL)});
  for (FXText* t : {window->license_zlib, window->license_minixml, window->license_libb64, window->license_isal,
                    window->license_libdeflate})
    EXPECT_TRUE(notices(t).empty());
  EXPECT_EQ(window->getTitle(), getstring(115));
  EXPECT_EQ(window->close_btn->getText(), getstring(12));
}

// Typing, pasting, deleting and cutting all leave every text as it was.
TEST_F(LicensesTest, ViewsCannotBeEdited) {
  for (const View& v : views()) {
    SCOPED_TRACE(v.tab);
    FXText* t = v.text;
    const std::string before = content(t);
    EXPECT_FALSE(t->isEditable());
    t->setFocus();
    FXEvent key;
    key.type = SEL_KEYPRESS;
    key.code = 'x';
    key.text = "x";
    // Each message goes straight to the view's handler, not through menus, so only the view's own
    // read-only state keeps the text.
    t->handle(t, FXSEL(SEL_KEYPRESS, 0), &key);
    t->handle(t, FXSEL(SEL_COMMAND, FXText::ID_INSERT_STRING), const_cast<char*>("typed"));
    t->handle(t, FXSEL(SEL_COMMAND, FXText::ID_SELECT_ALL), nullptr);
    t->handle(t, FXSEL(SEL_COMMAND, FXText::ID_DELETE_SEL), nullptr);
    t->handle(t, FXSEL(SEL_COMMAND, FXText::ID_CUT_SEL), nullptr);
    t->handle(t, FXSEL(SEL_COMMAND, FXText::ID_BACKSPACE), nullptr);
    EXPECT_TRUE(content(t) == before);
  }
}

// Growing the dialog grows the views; the longest line re-wraps into fewer
// rows.
TEST_F(LicensesTest, ResizingGrowsTheViews) {
  // The dialog starts at 520 by 400; growing it to 900 by 700 adds 380 and 300, and the checks
  // leave 80 and 50 of that to frames and buttons.
  EXPECT_NE(window->getDecorations() & DECOR_RESIZE, 0u);
  EXPECT_EQ(window->getWidth(), 520);
  EXPECT_EQ(window->getHeight(), 400);
  FXText* t = window->license_fox;
  const FXint w0 = t->getWidth(), h0 = t->getHeight(), rows0 = t->getContentHeight();
  window->resize(900, 700);
  pump();
  EXPECT_GT(t->getWidth(), w0 + 300);
  EXPECT_GT(t->getHeight(), h0 + 250);
  // With word wrap on, a wider view fits more of each long line per row, so the content gets
  // shorter.
  EXPECT_LT(t->getContentHeight(), rows0) << "the text does not re-wrap to the wider view";
}

TEST_F(LicensesTest, CloseButtonEndsTheModalRun) {
  window.reset();
  LicensesWindow dialog(owner.get());
  TimerHandle t = when([&] {
    // Returning false keeps the timer waiting until the dialog's modal run has begun; then Close
    // is pressed through its target.
    if (modal_window() != &dialog) return false;
    dialog.close_btn->getTarget()->handle(dialog.close_btn, FXSEL(SEL_COMMAND, dialog.close_btn->getSelector()),
                                          nullptr);
    return true;
  });
  // FXDialogBox::execute returns 1 when the dialog is accepted, so Close must send ID_ACCEPT,
  // which the last check confirms directly.
  EXPECT_EQ(dialog.execute(PLACEMENT_OWNER), 1u);
  cancel(t);
  EXPECT_EQ(dialog.close_btn->getSelector(), static_cast<FXSelector>(FXDialogBox::ID_ACCEPT));
}

}  // namespace
