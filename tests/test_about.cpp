// The About window and its gallery on the test display: the composed
// frames, the animation clock, the buttons, and the way in from the menu.

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "AboutWindow.h"
#include "LicensesWindow.h"
#include "gui_harness.h"
#include "i18n/i18n.h"
#include "images.h"
#include "main.h"
#include "test_support.h"
#include "widgets/GalleryPanel.h"
#include "widgets/image_blend.h"

namespace {

// Checks the About window against a shown owner window: its layout, the first composed gallery
// frame against copy_image_alpha pixel by pixel, how exposures and the animation timer advance the
// fade, that unmapping or destroying stops the timer, and that its buttons and the help menu run
// it and the licences window modally. Modal runs are driven by when() pollers that act from inside
// the modal loop and press buttons by sending their targets the buttons' commands.
class AboutTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    if (IsSkipped()) return;
    // The About windows are placed over this mapped owner.
    owner = std::make_unique<FXMainWindow>(app(), "owner", nullptr, nullptr, DECOR_ALL, 0, 0, 400, 300);
    owner->create();
    owner->show(PLACEMENT_SCREEN);
    pump();
  }
  void TearDown() override {
    // The owner goes before GuiTest::TearDown pumps, so the events of its destruction are drained
    // too.
    owner.reset();
    GuiTest::TearDown();
  }

  // An About window, created and shown without a modal loop.
  std::unique_ptr<AboutWindow> shown_about() {
    auto about = std::make_unique<AboutWindow>(owner.get());
    about->create();
    about->show(PLACEMENT_OWNER);
    pump();
    return about;
  }

  // True while the panel's animation timeout is armed.
  bool ticking(GalleryPanel* panel) { return app()->hasTimeout(panel, GalleryPanel::ID_ANIMATION); }

  // Paints the panel's whole area now, as an exposure would.
  void expose(GalleryPanel* panel) {
    // update() marks the whole panel dirty; repaint() handles the pending paints now instead of at
    // the next event.
    panel->update();
    app()->repaint();
  }

  static std::vector<FXColor> pixels(const unsigned char* png) {
    // IMAGE_KEEP keeps the decoded pixels in memory, so getData() can be copied.
    FXPNGImage image(test_app(), png, IMAGE_KEEP);
    return std::vector<FXColor>(image.getData(), image.getData() + image.getWidth() * image.getHeight());
  }

  std::unique_ptr<FXMainWindow> owner;
};

TEST_F(AboutTest, LaidOutWithGalleryTextsAndButtons) {
  auto about = shown_about();
  EXPECT_EQ(about->getTitle(), getstring(110));
  EXPECT_EQ(about->getDecorations() & DECOR_RESIZE, 0u);
  GalleryPanel* panel = about->panel_gallery;
  EXPECT_EQ(panel->getWidth(), 300);
  EXPECT_EQ(panel->getHeight(), 133);
  EXPECT_EQ(panel->images.size(), 7u);
  ASSERT_NE(panel->watermark, nullptr);
  EXPECT_EQ(panel->watermark->getWidth(), 89);
  EXPECT_EQ(panel->watermark->getHeight(), 27);
  EXPECT_EQ(about->main_horiz->getFirst(), panel) << "the gallery comes first";
  EXPECT_EQ(about->lab_dummy->getText(), getstring(5));
  EXPECT_EQ(about->lab_dummy2->getText(), VANTIS_WEB_ADDRESS);
  EXPECT_EQ(about->btn_licenses->getText(), getstring(114));
  EXPECT_EQ(about->btn_close->getText(), getstring(109));
  EXPECT_LT(about->btn_licenses->getX(), about->btn_close->getX());
  // The close button's right edge must be 4 pixels inside the bar's right edge.
  EXPECT_EQ(about->btn_close->getX() + about->btn_close->getWidth() + 4, about->button_bar->getWidth())
      << "the buttons stand at the right";
  for (FXWindow* w : {static_cast<FXWindow*>(about->lab_dummy), static_cast<FXWindow*>(about->lab_dummy2),
                      static_cast<FXWindow*>(about->button_bar)}) {
    // Each must start below the gallery's last row.
    EXPECT_GT(w->getY(), panel->getY() + panel->getHeight() - 1);
    EXPECT_GE(about->getWidth(), w->getX() + w->getWidth()) << "nothing is cut off on the right";
  }
}

// The first frame is the first picture, with the logo blended in at weight 75
// ten pixels from the right and bottom edges; nothing else is changed.
TEST_F(AboutTest, FirstFrameIsTheFirstPictureWithTheLogoStamped) {
  auto about = shown_about();
  GalleryPanel* panel = about->panel_gallery;
  // A default fade makes compose_frame draw the first picture.
  panel->fade = GalleryFade();
  panel->compose_frame();

  // The logo spans x 201 to 289 and y 96 to 122: 300 - 89 - 10 = 201 and 133 - 27 - 10 = 96.
  const int w = 300, h = 133, lw = 89, lh = 27, lx = w - lw - 10, ly = h - lh - 10;
  std::vector<FXColor> photo = pixels(img_1);
  // The backbuffer's pixels carry an opaque top byte, so the expected picture gets one too.
  for (FXColor& c : photo) c |= 0xFF000000u;
  std::vector<FXColor> want = photo;
  std::vector<FXColor> logo = pixels(raw_logo_image);
  // The logo is source 1 with rows of 89 pixels; the picture is both source 2 and the destination
  // at the same corner with rows of 300, so the logo is mixed in place at weight 75.
  copy_image_alpha(want.data(), logo.data(), want.data(), 75, lw, lh, 0, 0, lx, ly, w, lx, ly, w);
  const FXColor* got = panel->backbuffer->getData();
  int stamped = 0;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      ASSERT_EQ(got[y * w + x], want[y * w + x]) << "at " << x << "," << y;
      // Counts the pixels the logo changed, which must exceed half its area.
      stamped += got[y * w + x] != photo[y * w + x];
    }
  EXPECT_GT(stamped, lw * lh / 2) << "the logo hardly shows";
  EXPECT_EQ(panel->fade.image_pos, 0);
  EXPECT_GT(panel->fade.cur_alpha_pos, GalleryFade::kStartPhase);
}

TEST_F(AboutTest, ExposurePaintsAdvanceTheFadeLikeTimerPaints) {
  auto about = shown_about();
  GalleryPanel* panel = about->panel_gallery;
  // With the timer gone, only the exposures below move the fade.
  app()->removeTimeout(panel, GalleryPanel::ID_ANIMATION);
  // Pending paints run now, so before holds the phase they leave.
  pump();
  const double before = panel->fade.cur_alpha_pos;
  for (int i = 0; i < 3; i++) expose(panel);
  // Each exposure must add exactly one kStep.
  EXPECT_NEAR(panel->fade.cur_alpha_pos - before, 3 * GalleryFade::kStep, 1e-9);
}

TEST_F(AboutTest, AnimatesUntilUnmapped) {
  auto about = shown_about();
  GalleryPanel* panel = about->panel_gallery;
  EXPECT_TRUE(ticking(panel));
  const double start = panel->fade.cur_alpha_pos;
  // More than three steps with no exposure prove that the timer paints.
  ASSERT_TRUE(pump_until([&] { return panel->fade.cur_alpha_pos > start + 3 * GalleryFade::kStep; }))
      << "the timer does not paint";

  panel->hide();
  ASSERT_TRUE(pump_until([&] { return !ticking(panel); })) << "unmapping does not stop the timer";
  // An exposure queued before the unmap still paints once; no timer follows it.
  pump_for(100);
  // After the trailing exposure, a further 200 ms must leave the phase unchanged.
  const double stopped = panel->fade.cur_alpha_pos;
  pump_for(200);
  EXPECT_EQ(panel->fade.cur_alpha_pos, stopped);
}

TEST_F(AboutTest, DestroyingTheWindowStopsTheTimer) {
  auto about = shown_about();
  const GalleryPanel* panel = about->panel_gallery;
  // The panel pointer is only compared after this, never dereferenced.
  about.reset();
  EXPECT_FALSE(app()->hasTimeout(const_cast<GalleryPanel*>(panel), GalleryPanel::ID_ANIMATION));
  // A timer still armed would fire within this pause.
  pump_for(150);
}

// Uždaryti ends the modal run; Licenzija runs the licences window modally
// over the About window and returns to it when that is closed.
TEST_F(AboutTest, ButtonsCloseAndOpenTheLicences) {
  // execute() below creates the window and runs its modal loop.
  AboutWindow about(owner.get());
  bool licences_seen = false;
  FXWindow* licences_owner = nullptr;
  TimerHandle close_licences = nullptr;
  auto press = [](FXButton* b) { b->getTarget()->handle(b, FXSEL(SEL_COMMAND, b->getSelector()), nullptr); };
  // Waits until the About window is modal, arms a second poller for the licences window, then
  // presses the licences button; that press runs the licences window's own modal loop, in which
  // the second poller presses its close button, so the press returns only after the licences
  // window has closed.
  TimerHandle t = when([&] {
    if (modal_window() != &about) return false;
    close_licences = when([&] {
      FXWindow* w = modal_window();
      if (!w || !w->isMemberOf(FXMETACLASS(LicensesWindow))) return false;
      licences_seen = true;
      licences_owner = w->getOwner();
      press(static_cast<LicensesWindow*>(w)->close_btn);
      return true;
    });
    press(about.btn_licenses);
    EXPECT_EQ(modal_window(), &about) << "the About window is modal again once the licences are closed";
    // Closing must end the About window's modal run with result 1.
    press(about.btn_close);
    return true;
  });
  EXPECT_EQ(about.execute(PLACEMENT_OWNER), 1u);
  // Harmless for pollers that have already finished.
  cancel(t);
  cancel(close_licences);
  EXPECT_TRUE(licences_seen);
  EXPECT_EQ(licences_owner, &about);
}

class AboutFromMenuTest : public MainWindowFixture {};

// Pagalba -> Apie... runs the About window modally over the main window and
// leaves nothing of it behind.
TEST_F(AboutFromMenuTest, HelpAboutRunsTheAboutWindowModally) {
  GalleryPanel* panel = nullptr;
  FXWindow* about_owner = nullptr;
  // Closes the About window from inside its modal loop once it is up.
  TimerHandle t = when([&] {
    FXWindow* w = modal_window();
    if (!w || !w->isMemberOf(FXMETACLASS(AboutWindow))) return false;
    AboutWindow* about = static_cast<AboutWindow*>(w);
    panel = about->panel_gallery;
    about_owner = about->getOwner();
    about->btn_close->getTarget()->handle(about->btn_close, FXSEL(SEL_COMMAND, about->btn_close->getSelector()),
                                          nullptr);
    return true;
  });
  // Returns only after that modal run has ended.
  window->handle(window, FXSEL(SEL_COMMAND, MainWindow::ID_MENU_HELP_ABOUT), nullptr);
  cancel(t);
  ASSERT_NE(panel, nullptr) << "no About window came up";
  EXPECT_EQ(about_owner, window);
  // Nothing of the gallery's animation may stay armed after the window has closed.
  EXPECT_FALSE(app()->hasTimeout(panel, GalleryPanel::ID_ANIMATION));
  EXPECT_EQ(modal_window(), nullptr);
}

}  // namespace
