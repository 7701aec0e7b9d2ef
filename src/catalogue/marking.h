#ifndef VANTIS_CATALOGUE_MARKING_H
#define VANTIS_CATALOGUE_MARKING_H

// Tri-state marking of the catalogue tree. A file's mark is its record's
// `checked` flag mirrored by its icons (check_icon / file_icon); a
// directory's state is only the identity of its open icon: dir_icon (nothing
// marked), dir_partial_icon (partly) or dir_full_icon (fully marked).
//
// None of these functions recurses per tree level: catalogues nest 100,000
// levels deep. They touch tree items only, never a widget, so they run
// without a display.

#include <fx.h>

#include <vector>

class CustomFXTreeItem;
class CustomFXTreeList;

// Sets a file item's mark and both its icons. Returns false (and changes
// nothing) when the item carries no vn_file record.
bool set_file_mark(FXTreeItem* item, bool flag);

// The icon of a file row or item for the given mark.
FXIcon* file_mark_icon(bool checked);

// Recomputes the state of item from its direct children, then that of its
// parent, and so on to the top. A file child counts as marked when checked;
// any other child when its icon is dir_full_icon or dir_partial_icon, and a
// partial child makes the directory partial. A directory without children
// keeps its icon, and the walk stops there without visiting its ancestors.
void update_parent_item(FXTreeItem* item);

// Recomputes the states of the whole subtree of item bottom-up and returns
// item's own state: 0 nothing marked, 1 partly, 2 fully, -1 for a null item.
// A leaf is 2 when it is a marked file, else 0 (an empty directory counts as
// unmarked). A directory in state 0 keeps the icon it had. Sets `dirty` for
// every item with children.
int update_children_items(FXTreeItem* item);

// Sets the mark of every file below item, at every depth, and recomputes the
// state of every directory below it (deepest first), then of item and its
// ancestors. Sets `dirty` unless item is null. Refreshing the file list is
// the caller's business.
void set_checked_recur(FXTreeItem* item, bool flag);

// Marks (flag true) or unmarks a set of entries as the tree's menu does one
// at a time: a file gets the mark, a directory gives it to every file below
// it (set_checked_recur). Then every directory above a changed file is
// recomputed, each once. False (and nothing changed) when no item is a file
// or a directory.
bool set_marks(const std::vector<CustomFXTreeItem*>& items, bool flag);

// Derives the directory states of a freshly loaded catalogue from its file
// marks: update_children_items on every top-level item.
void derive_directory_marks(CustomFXTreeList& list);

// The state a directory item shows: 2 dir_full_icon, 1 dir_partial_icon,
// 0 anything else (dir_icon, a file item, null).
int dir_mark_state(const FXTreeItem* item);

#endif
