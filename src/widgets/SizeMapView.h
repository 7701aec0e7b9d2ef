#ifndef VANTIS_SIZE_MAP_VIEW_H
#define VANTIS_SIZE_MAP_VIEW_H

#include <fx.h>

#include "visual/TreemapPicture.h"

class CatalogueView;
class CustomFXTreeItem;

// The size map of one directory beside the tree: the picture TreemapPicture
// draws at the view's size, shown as one image and drawn again only when
// the directory or the size changes. The entry under the pointer, with its
// path and size, is the view's status-line help; a click shows that entry
// in the main window (CatalogueView::show_entry), a double-click shows the
// map of the directory one level down that holds the entry its first click
// showed (that click may have changed the map's size: the main window
// shows its file list), and Backspace or
// the ID_UP command the map one level up. The entry the main window shows
// is framed when it is on the map.
//
// The view keeps tree items of the catalogue on screen: forget() must be
// called before they are deleted. GUI thread only.
class SizeMapView : public FXFrame {
  FXDECLARE(SizeMapView)

 protected:
  SizeMapView() {}

 public:
  enum {
    ID_UP = FXFrame::ID_LAST,
    ID_LAST
  };

  SizeMapView(FXComposite* p, CatalogueView* view, FXuint opts = LAYOUT_FILL);
  virtual ~SizeMapView();

  virtual void create();
  virtual void layout();
  virtual bool canFocus() const;
  virtual FXint getDefaultWidth();
  virtual FXint getDefaultHeight();

  // Drawing
  long on_paint(FXObject*, FXSelector, void*);

  // The pointer and the keys
  long on_motion(FXObject*, FXSelector, void*);
  long on_leave(FXObject*, FXSelector, void*);
  long on_left_press(FXObject*, FXSelector, void*);
  long on_key_press(FXObject*, FXSelector, void*);
  long on_query_help(FXObject*, FXSelector, void*);

  // One level up
  long on_up(FXObject*, FXSelector, void*);
  long on_update_up(FXObject*, FXSelector, void*);

  // Shows the map of dir (a file: of its directory); null shows nothing.
  void show_directory(CustomFXTreeItem* dir);
  // Frames item, shown in the main window: on this map when it is inside
  // the directory shown, else on the map of the directory it is in.
  void reveal(CustomFXTreeItem* item);
  // What the tree's selection asks: a directory's map, or a file revealed.
  void follow(CustomFXTreeItem* item);
  // Lets go of every tree item: the catalogue is about to be replaced.
  void forget();
  // Draws the picture again: a name on it has changed.
  void redraw();

  CustomFXTreeItem* directory() const { return root; }
  CustomFXTreeItem* framed() const { return marked; }
  // The status-line help: what the pointer is over; empty off the map.
  const FXString& pointed_text() const { return pointed; }

  // The picture at the view's present size, drawn now if it is not yet.
  const TreemapPicture& picture();
  // The entry a click at x, y shows: a file, or a directory (its small
  // entries, or a directory too small to show its own); null off the map.
  CustomFXTreeItem* entry_at(FXint x, FXint y);
  // Writes the picture (without the frame) to a PNG file; false when the
  // file could not be written (it is then left as it was).
  bool save_picture(const FXString& path);

 private:
  // Draws the picture again when it does not match the directory and size.
  void refresh_picture();
  // The child of the map's directory that is or holds item, when it is a
  // directory with entries of its own; null otherwise.
  CustomFXTreeItem* directory_holding(CustomFXTreeItem* item) const;
  void go_up();

  CatalogueView* view = nullptr;
  TreemapPicture pic;
  FXImage* image = nullptr;
  CustomFXTreeItem* root = nullptr;
  CustomFXTreeItem* marked = nullptr;
  // The entry the last single click showed.
  CustomFXTreeItem* clicked = nullptr;
  FXString pointed;
  // The picture no longer shows root at the view's size.
  bool stale = true;
};

#endif
