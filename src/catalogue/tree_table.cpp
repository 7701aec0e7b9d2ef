#include "catalogue/tree_table.h"

#include "catalogue/EntryTable.h"
#include "widgets/CustomFXTreeList.h"

void fill_table_from_tree(CustomFXTreeList& tree, EntryTable& table) {
  CustomFXTreeItem* item = tree.getFirstItem();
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
      if (item) parent = table[parent].parent;
    }
    if (item) item = item->getNext();
  }
  table.finish();
}

bool tree_has_checksums(CustomFXTreeList& tree) {
  for (CustomFXTreeItem* item = tree.getFirstItem(); item;) {
    if (vn_file* f = as_file(item->getData()))
      if (f->checksum) return true;
    if (item->getFirst()) {
      item = item->getFirst();
      continue;
    }
    while (item && !item->getNext()) item = item->getParent();
    if (item) item = item->getNext();
  }
  return false;
}
