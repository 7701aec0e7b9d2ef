// The size map in a real main window: shown from the View menu beside the
// tree, the entry under the pointer in the status line, a click showing
// the entry in the tree and the file list, a double-click opening a
// directory on the map, Backspace and the button going up, following the
// tree's selection, drawing again at a new size, saving the picture, and
// letting go of the catalogue when another one is loaded.

#include <fxkeys.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "TextEntryWindow.h"
#include "file_list_fixture.h"
#include "gui_harness.h"
#include "vantis.h"
#include "visual/TreemapPicture.h"
#include "widgets/CustomFXTreeList.h"
#include "widgets/SizeMapView.h"

namespace {

class SizeMapTest : public FileListTest {
 protected:
  // Disk / photos / a.jpg 600, b.jpg 300
  //      / music / song.mp3 800
  //      / readme.txt 100
  void SetUp() override {
    FileListTest::SetUp();
    if (IsSkipped()) return;
    disk = dir(nullptr, "Disk", 1800);
    photos = dir(disk, "photos", 900);
    a = file(photos, "a.jpg", 600);
    b = file(photos, "b.jpg", 300);
    music = dir(disk, "music", 800);
    song = file(music, "song.mp3", 800);
    readme = file(disk, "readme.txt", 100);
    window->resize(900, 600);
    window->show();
    pump();
    map = window->size_map;
  }

  void show_map() {
    window->handle(window, FXSEL(SEL_COMMAND, MainWindow::ID_SIZE_MAP_TOGGLE_SHOWN), nullptr);
    window->layout();
    pump();
  }

  // The middle of item's area on the map; fails when it has none.
  FXPoint middle_of(CustomFXTreeItem* item) {
    const TreemapLayout& layout = map->picture().layout();
    const int node = layout.find(item);
    EXPECT_GE(node, 0);
    if (node < 0) return FXPoint(-1, -1);
    const TreemapLayout::PixelRect r = TreemapLayout::pixel_rect(layout.nodes()[static_cast<size_t>(node)]);
    return FXPoint(static_cast<FXshort>(r.x + r.w / 2), static_cast<FXshort>(r.y + r.h / 2));
  }

  // What the user does with the mouse and the keys on the map.
  void pointer_to(FXPoint p) {
    FXEvent ev{};
    ev.type = SEL_MOTION;
    ev.win_x = p.x;
    ev.win_y = p.y;
    map->handle(map, FXSEL(SEL_MOTION, 0), &ev);
  }
  void press(FXPoint p, FXint clicks) {
    FXEvent ev{};
    ev.type = SEL_LEFTBUTTONPRESS;
    ev.code = LEFTBUTTON;
    ev.win_x = p.x;
    ev.win_y = p.y;
    ev.click_count = clicks;
    map->handle(map, FXSEL(SEL_LEFTBUTTONPRESS, 0), &ev);
    ev.type = SEL_LEFTBUTTONRELEASE;
    map->handle(map, FXSEL(SEL_LEFTBUTTONRELEASE, 0), &ev);
  }
  void key(FXuint code) {
    FXEvent ev{};
    ev.type = SEL_KEYPRESS;
    ev.code = code;
    map->handle(map, FXSEL(SEL_KEYPRESS, 0), &ev);
  }
  // What the status line shows while the pointer rests on the map.
  std::string status_text() {
    FXStatusLine* line = window->sbar->getStatusLine();
    map->handle(line, FXSEL(SEL_QUERY_HELP, 0), nullptr);
    return line->getText().text();
  }

  SizeMapView* map = nullptr;
  CustomFXTreeItem *disk, *photos, *a, *b, *music, *song, *readme;
};

}  // namespace

TEST_F(SizeMapTest, ViewMenuShowsTheMapOfTheTopDirectoryBesideTheTree) {
  EXPECT_FALSE(window->size_map_frame->shown());
  show_map();
  EXPECT_TRUE(window->size_map_visible);
  EXPECT_TRUE(window->size_map_frame->shown());
  EXPECT_EQ(map->directory(), disk);
  ASSERT_GT(map->getWidth(), 100);
  // The picture is drawn at the map's own size, its areas the entries'.
  EXPECT_EQ(map->picture().image().width(), map->getWidth());
  EXPECT_EQ(map->picture().image().height(), map->getHeight());
  EXPECT_EQ(map->entry_at(middle_of(song).x, middle_of(song).y), song);
  EXPECT_EQ(map->entry_at(middle_of(readme).x, middle_of(readme).y), readme);
  // The menu entry again hides it.
  window->handle(window, FXSEL(SEL_COMMAND, MainWindow::ID_SIZE_MAP_TOGGLE_SHOWN), nullptr);
  EXPECT_FALSE(window->size_map_frame->shown());
}

TEST_F(SizeMapTest, PointerShowsPathAndSizeInTheStatusLine) {
  show_map();
  pointer_to(middle_of(song));
  EXPECT_EQ(map->pointed_text(), "Disk/music/song.mp3 — 800 B (800 B)");
  EXPECT_EQ(status_text(), "Disk/music/song.mp3 — 800 B (800 B)");
  pointer_to(middle_of(a));
  EXPECT_EQ(status_text(), "Disk/photos/a.jpg — 600 B (600 B)");
  // Off the map's areas the status line shows its own text again.
  FXEvent leave{};
  leave.type = SEL_LEAVE;
  map->handle(map, FXSEL(SEL_LEAVE, 0), &leave);
  EXPECT_EQ(map->pointed_text(), "");
}

TEST_F(SizeMapTest, ClickShowsTheEntryInTheTreeAndTheFileList) {
  show_map();
  press(middle_of(song), 1);
  pump();
  EXPECT_EQ(tree->getCurrentItem(), song);
  EXPECT_TRUE(song->isSelected());
  EXPECT_TRUE(window->file_list_visible);
  EXPECT_EQ(window->get_listed_item(), music);
  const FXint row = row_of(song);
  ASSERT_GE(row, 0);
  EXPECT_TRUE(list->isItemSelected(row));
  // The map stays where it was and frames the entry.
  EXPECT_EQ(map->directory(), disk);
  EXPECT_EQ(map->framed(), song);
}

TEST_F(SizeMapTest, DoubleClickOpensADirectoryAndBackspaceOrTheButtonGoesUp) {
  show_map();
  // The first click shows the file list beside the map, which makes the
  // map narrower before the second click comes.
  ASSERT_FALSE(window->file_list_visible);
  const FXPoint in_photos = middle_of(b);
  press(in_photos, 1);
  ASSERT_TRUE(window->file_list_visible);
  press(in_photos, 2);
  pump();
  EXPECT_EQ(map->directory(), photos);
  EXPECT_EQ(map->entry_at(middle_of(a).x, middle_of(a).y), a);
  key(KEY_BackSpace);
  EXPECT_EQ(map->directory(), disk);
  // A double-click on a file at the top opens nothing.
  press(middle_of(readme), 1);
  press(middle_of(readme), 2);
  EXPECT_EQ(map->directory(), disk);
  press(middle_of(song), 1);
  press(middle_of(song), 2);
  EXPECT_EQ(map->directory(), music);
  map->handle(window->size_map_up, FXSEL(SEL_COMMAND, SizeMapView::ID_UP), nullptr);
  EXPECT_EQ(map->directory(), disk);
  // At the top the button is off.
  map->handle(window->size_map_up, FXSEL(SEL_UPDATE, SizeMapView::ID_UP), nullptr);
  EXPECT_FALSE(window->size_map_up->isEnabled());
  key(KEY_BackSpace);
  EXPECT_EQ(map->directory(), disk);
}

TEST_F(SizeMapTest, FollowsTheTreesSelection) {
  show_map();
  select_in_tree(music);
  pump();
  EXPECT_EQ(map->directory(), music);
  EXPECT_EQ(map->framed(), nullptr);
  // A file: the map of its directory, the file framed.
  select_in_tree(a);
  pump();
  EXPECT_EQ(map->directory(), photos);
  EXPECT_EQ(map->framed(), a);
  // The search's "show" of an entry outside the map moves the map to its
  // directory; inside, the map stays.
  window->show_entry(readme);
  EXPECT_EQ(map->directory(), disk);
  EXPECT_EQ(map->framed(), readme);
  window->show_entry(song);
  EXPECT_EQ(map->directory(), disk);
  EXPECT_EQ(map->framed(), song);
}

TEST_F(SizeMapTest, IsDrawnAgainAtANewSize) {
  show_map();
  const FXint before = map->picture().image().width();
  window->resize(1100, 700);
  pump();
  window->layout();
  pump();
  ASSERT_NE(map->getWidth(), before);
  EXPECT_EQ(map->picture().image().width(), map->getWidth());
  EXPECT_EQ(map->picture().image().height(), map->getHeight());
}

TEST_F(SizeMapTest, ANewNameOfTheTopDirectoryIsDrawn) {
  show_map();
  const std::vector<FXColor> before(map->picture().image().pixels(),
                                    map->picture().image().pixels() + map->getWidth() * 22);
  TimerHandle answer = when([&] {
    FXWindow* w = modal_window();
    if (!w || !w->isMemberOf(FXMETACLASS(TextEntryWindow))) return false;
    TextEntryWindow* dialog = static_cast<TextEntryWindow*>(w);
    dialog->text_field->setText("Another name");
    dialog->ok_button->getTarget()->handle(dialog->ok_button,
                                           FXSEL(SEL_COMMAND, dialog->ok_button->getSelector()), nullptr);
    return true;
  });
  select_in_tree(readme);
  window->handle(tree, FXSEL(SEL_COMMAND, MainWindow::ID_CHANGE_HEADER_TITLE), nullptr);
  cancel(answer);
  ASSERT_EQ(std::string(as_dir(disk->getData())->name.text()), "Another name");
  // The title band at the top of the picture carries the new name.
  const std::vector<FXColor> after(map->picture().image().pixels(),
                                   map->picture().image().pixels() + map->getWidth() * 22);
  EXPECT_NE(before, after);
}

TEST_F(SizeMapTest, SavesThePictureAsShown) {
  show_map();
  char dir_template[] = "/tmp/vantis-map-XXXXXX";
  ASSERT_NE(mkdtemp(dir_template), nullptr);
  const std::string path = std::string(dir_template) + "/map.png";
  ASSERT_TRUE(map->save_picture(path.c_str()));
  const std::string bytes = read_bytes(path);
  EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_FALSE(map->save_picture((std::string(dir_template) + "/no/map.png").c_str()));
  std::system(("rm -rf '" + std::string(dir_template) + "'").c_str());
}

TEST_F(SizeMapTest, LetsGoOfTheCatalogueWhenAnotherIsLoaded) {
  show_map();
  press(middle_of(song), 1);
  TimerHandle welcome = when(
      [&] {
        FXWindow* w = modal_window();
        if (!w || !w->isMemberOf(FXMETACLASS(FXMessageBox))) return false;
        answer_modal(FXMessageBox::ID_CLICKED_OK);
        return true;
      },
      20, 60000);
  ASSERT_TRUE(window->load_catalogue(VANTIS_SOURCE_DIR "/samples/demo.vantis"));
  cancel(welcome);
  EXPECT_EQ(map->framed(), nullptr);
  EXPECT_EQ(map->directory(), tree->getFirstItem());
  pump();
  EXPECT_GT(map->picture().layout().nodes().size(), 50u);
}
