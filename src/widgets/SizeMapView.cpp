/*
 * Shows a TreemapPicture of one tree directory, copied into an FXImage. The picture is drawn again
 * only when stale is set or the view's size differs from the picture's. Navigation
 * (show_directory, reveal, follow, go_up) changes root or marked, sets stale where the picture
 * must change, and calls update(); painting then refreshes the picture and frames marked. The
 * pointer and click handlers refresh first too, so they hit-test the picture at the present size.
 */
#include "widgets/SizeMapView.h"

#include <fxkeys.h>

#include <cstring>

#include "CatalogueView.h"
#include "catalogue/search_results.h"
#include "debug.h"
#include "vantis.h"
#include "visual/png_file.h"
#include "widgets/CustomFXTreeItem.h"

FXDEFMAP(SizeMapView) SizeMapViewMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, SizeMapView::on_paint),
    FXMAPFUNC(SEL_MOTION, 0, SizeMapView::on_motion),
    FXMAPFUNC(SEL_LEAVE, 0, SizeMapView::on_leave),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, SizeMapView::on_left_press),
    FXMAPFUNC(SEL_KEYPRESS, 0, SizeMapView::on_key_press),
    FXMAPFUNC(SEL_QUERY_HELP, 0, SizeMapView::on_query_help),
    FXMAPFUNC(SEL_COMMAND, SizeMapView::ID_UP, SizeMapView::on_up),
    FXMAPFUNC(SEL_UPDATE, SizeMapView::ID_UP, SizeMapView::on_update_up),
};

FXIMPLEMENT(SizeMapView, FXFrame, SizeMapViewMap, ARRAYNUMBER(SizeMapViewMap))

namespace {

// The frame around the entry the main window shows.
const FXColor FRAME_OUTER = FXRGB(0, 0, 0);
const FXColor FRAME_INNER = FXRGB(255, 230, 0);

// item itself counts as inside. A null dir is never matched, so nothing is inside it.
bool is_inside(const FXTreeItem* item, const FXTreeItem* dir) {
  for (const FXTreeItem* up = item; up; up = up->getParent())
    if (up == dir) return true;
  return false;
}

}  // namespace

SizeMapView::SizeMapView(FXComposite* p, CatalogueView* view_, FXuint opts)
    : FXFrame(p, opts | FRAME_NONE, 0, 0, 0, 0, 0, 0, 0, 0), view(view_) {
  flags |= FLAG_ENABLED;
  // A 1x1 placeholder; refresh_picture resizes it to the view before the first copy.
  image = new FXImage(getApp(), NULL, IMAGE_KEEP | IMAGE_OWNED, 1, 1);
}

SizeMapView::~SizeMapView() { delete image; }

void SizeMapView::create() {
  FXFrame::create();
  image->create();
}

void SizeMapView::layout() {
  // Only marks the picture stale; the drawing waits for the next paint.
  if (width != pic.image().width() || height != pic.image().height()) stale = true;
  update();
  flags &= ~FLAG_DIRTY;
}

bool SizeMapView::canFocus() const { return true; }

FXint SizeMapView::getDefaultWidth() { return 300; }

FXint SizeMapView::getDefaultHeight() { return 200; }

//
// Drawing
//

long SizeMapView::on_paint(FXObject*, FXSelector, void* ptr) {
  refresh_picture();
  FXDCWindow dc(this, static_cast<FXEvent*>(ptr));
  dc.drawImage(image, 0, 0);
  const TreemapLayout& layout = pic.layout();
  // Only a node index above 0 is framed; with nothing marked, no lookup is made.
  const int node = marked ? layout.find(marked) : -1;
  if (node > 0) {
    const TreemapLayout::PixelRect r = TreemapLayout::pixel_rect(layout.nodes()[static_cast<size_t>(node)]);
    dc.setForeground(FRAME_OUTER);
    dc.drawRectangle(r.x, r.y, r.w - 1, r.h - 1);
    dc.setForeground(FRAME_INNER);
    dc.drawRectangle(r.x + 1, r.y + 1, r.w - 3, r.h - 3);
    dc.drawRectangle(r.x + 2, r.y + 2, r.w - 5, r.h - 5);
  }
  return 1;
}

void SizeMapView::refresh_picture() {
  // Draws again when stale is set or the size differs, for example after a resize from 300x200 to
  // 310x200.
  if (!stale && pic.image().width() == width && pic.image().height() == height) return;
  pic.draw(root, width, height);
  stale = false;
  // At zero width or height the picture is drawn, but nothing is copied into the image.
  if (width <= 0 || height <= 0) return;
  image->resize(width, height);
  std::memcpy(image->getData(), pic.image().pixels(),
              sizeof(FXColor) * static_cast<size_t>(width) * static_cast<size_t>(height));
  // Before create() there is no server-side image to render into.
  if (image->id()) image->render();
}

const TreemapPicture& SizeMapView::picture() {
  refresh_picture();
  return pic;
}

bool SizeMapView::save_picture(const FXString& path) {
  refresh_picture();
  return save_png(pic.image(), path);
}

//
// The pointer and the keys
//

CustomFXTreeItem* SizeMapView::entry_at(FXint x, FXint y) {
  refresh_picture();
  const int node = pic.layout().node_at(x, y);
  if (node < 0) return nullptr;
  return const_cast<CustomFXTreeItem*>(pic.layout().nodes()[static_cast<size_t>(node)].item);
}

CustomFXTreeItem* SizeMapView::directory_holding(CustomFXTreeItem* item) const {
  while (item && item->getParent() != root) item = item->getParent();
  // Files and empty directories open no map.
  if (!item || !root || !as_dir(item->getData()) || !item->getFirst()) return nullptr;
  return item;
}

long SizeMapView::on_motion(FXObject*, FXSelector, void* ptr) {
  const FXEvent* ev = static_cast<const FXEvent*>(ptr);
  refresh_picture();
  const int node = pic.layout().node_at(ev->win_x, ev->win_y);
  // Off the map the help text is empty, so on_query_help falls back to the frame's own.
  pointed = node < 0 ? FXString() : TreemapPicture::describe(pic.layout().nodes()[static_cast<size_t>(node)]);
  return 1;
}

long SizeMapView::on_leave(FXObject* sender, FXSelector sel, void* ptr) {
  pointed = FXString();
  return FXFrame::onLeave(sender, sel, ptr);
}

// A click shows the entry under the pointer in the main window; the second
// click of a double-click opens the directory that holds it on the map.
long SizeMapView::on_left_press(FXObject*, FXSelector, void* ptr) {
  const FXEvent* ev = static_cast<const FXEvent*>(ptr);
  setFocus();
  // The second click acts on clicked, set by the first click, not on where the pointer is now.
  if (ev->click_count >= 2) {
    if (CustomFXTreeItem* dir = directory_holding(clicked)) show_directory(dir);
    return 1;
  }
  clicked = entry_at(ev->win_x, ev->win_y);
  if (clicked) view->show_entry(clicked);
  return 1;
}

long SizeMapView::on_key_press(FXObject* sender, FXSelector sel, void* ptr) {
  const FXEvent* ev = static_cast<const FXEvent*>(ptr);
  if (ev->code == KEY_BackSpace) {
    go_up();
    return 1;
  }
  return FXFrame::onKeyPress(sender, sel, ptr);
}

long SizeMapView::on_query_help(FXObject* sender, FXSelector sel, void* ptr) {
  if (pointed.empty()) return FXFrame::onQueryHelp(sender, sel, ptr);
  // Hands the text to the asking widget as its string value.
  sender->handle(this, FXSEL(SEL_COMMAND, ID_SETSTRINGVALUE), &pointed);
  return 1;
}

//
// One level up
//

long SizeMapView::on_up(FXObject*, FXSelector, void*) {
  go_up();
  return 1;
}

long SizeMapView::on_update_up(FXObject* sender, FXSelector, void*) {
  // Up is enabled only when the directory shown has a parent.
  const bool can = root && root->getParent();
  sender->handle(this, FXSEL(SEL_COMMAND, can ? ID_ENABLE : ID_DISABLE), nullptr);
  return 1;
}

void SizeMapView::go_up() {
  if (root && root->getParent()) show_directory(root->getParent());
}

//
// What the map shows
//

void SizeMapView::show_directory(CustomFXTreeItem* dir) {
  if (dir && as_file(dir->getData())) dir = dir->getParent();
  // Showing the directory already shown leaves stale and the help text as they are.
  if (dir == root) return;
  DBG_LOG("size map of %s", dir ? log_escape(entry_path(dir).text()).c_str() : "nothing");
  root = dir;
  stale = true;
  pointed = FXString();
  update();
}

void SizeMapView::reveal(CustomFXTreeItem* item) {
  // When the item is outside the directory shown, the map moves to the item's parent, or to the
  // item itself when it has no parent.
  if (item && !is_inside(item, root)) show_directory(item->getParent() ? item->getParent() : item);
  marked = item;
  update();
}

void SizeMapView::follow(CustomFXTreeItem* item) {
  if (item && as_dir(item->getData())) {
    show_directory(item);
    // Following a directory frames nothing on its map.
    marked = nullptr;
    update();
  } else {
    reveal(item);
  }
}

void SizeMapView::forget() {
  // Every tree item pointer is cleared, and the picture is marked stale so the next paint draws it
  // with no root.
  root = nullptr;
  marked = nullptr;
  clicked = nullptr;
  pointed = FXString();
  stale = true;
  update();
}

void SizeMapView::redraw() {
  stale = true;
  update();
}
