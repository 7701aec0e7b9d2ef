#ifndef VANTIS_CATALOGUE_VISITOR_H
#define VANTIS_CATALOGUE_VISITOR_H

class CustomFXTreeItem;
class CustomFXTreeList;
struct vn_dir;
struct vn_file;

// What a walk over a catalogue tree shows an export: each directory before
// its contents and its end after them, and each file, in the tree's order.
class CatalogueVisitor {
 public:
  virtual ~CatalogueVisitor() = default;
  virtual void enter_dir(const CustomFXTreeItem& item, const vn_dir& dir) = 0;
  virtual void leave_dir() = 0;
  virtual void file(const CustomFXTreeItem& item, const vn_file& file) = 0;
  // Asked before each entry: false ends the walk there (an output that failed).
  virtual bool going_on() const { return true; }
};

// Walks every directory and file of tree depth-first, without recursion,
// so any depth will do; items that carry neither are passed over with
// what lies below them, as a save passes them over. Every directory
// entered is left, also when the walk ends early.
void walk_catalogue(CustomFXTreeList& tree, CatalogueVisitor& visitor);

#endif
