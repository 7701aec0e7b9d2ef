/*
 * Copies a catalogue tree's directory and file records into an EntryTable, linking each row to its
 * tree item, and tells whether any file has a checksum. Both walks go in pre-order, so rows are
 * added in the order the tree shows them.
 */
#include "catalogue/tree_table.h"

#include "catalogue/EntryTable.h"
#include "widgets/CustomFXTreeList.h"

namespace {
// The next item in document order, or null after the last.
CustomFXTreeItem* next_item(CustomFXTreeItem* item) {
  // Children first, then the next sibling, else the next sibling of the nearest ancestor that has
  // one.
  if (item->getFirst()) return item->getFirst();
  while (item && !item->getNext()) item = item->getParent();
  return item ? item->getNext() : nullptr;
}
}  // namespace

void fill_table_from_tree(CustomFXTreeList& tree, EntryTable& table) {
  // Counted first, so that the table is not copied while it grows.
  size_t count = 0;
  size_t text_bytes = 0;
  for (CustomFXTreeItem* at = tree.getFirstItem(); at; at = next_item(at)) {
    vn_text* name;
    vn_text* comment;
    if (!record_texts(at->getData(), name, comment)) continue;
    ++count;
    text_bytes += name->length() + comment->length();
  }
  table.reserve(count, text_bytes);
  CustomFXTreeItem* item = tree.getFirstItem();
  // parent holds the table index of the directory whose children are being added; NONE at the top
  // level.
  uint32_t parent = EntryTable::NONE;
  while (item) {
    bool enter = false;
    if (vn_dir* d = as_dir(item->getData())) {
      DirEntry e;
      e.name = d->name.text();
      e.name_len = d->name.length();
      e.comment = d->comment.text();
      e.comment_len = d->comment.length();
      e.unreadable = d->unreadable;
      const uint32_t i = table.add_dir(parent, e);
      table.link(i, item);
      // Only a directory record is descended into; its new index becomes the parent of the rows
      // that follow.
      if (item->getFirst()) {
        parent = i;
        enter = true;
      }
    } else if (vn_file* f = as_file(item->getData())) {
      FileEntry e;
      e.name = f->name.text();
      e.name_len = f->name.length();
      e.comment = f->comment.text();
      e.comment_len = f->comment.length();
      e.size = f->size;
      e.atime = f->utc_atime;
      e.mtime = f->utc_mtime;
      e.ctime = f->utc_ctime;
      e.checked = f->checked;
      e.checksum = f->checksum;
      const uint32_t i = table.add_file(parent, e);
      table.link(i, item);
    }
    if (enter) {
      item = item->getFirst();
      continue;
    }
    while (item && !item->getNext()) {
      item = item->getParent();
      // Each level climbed moves parent to its own parent row, keeping it in step with the tree.
      if (item) parent = table[parent].parent;
    }
    if (item) item = item->getNext();
  }
  table.finish();
}

bool tree_has_checksums(CustomFXTreeList& tree) {
  for (CustomFXTreeItem* item = tree.getFirstItem(); item; item = next_item(item))
    if (vn_file* f = as_file(item->getData()))
      if (f->checksum) return true;
  return false;
}
