/*
 * Turns the scan's entry stream into tree items. Each open_dir and add_file makes a record and an
 * item in the target list's store and appends it below cur_item. open_dir then descends into the
 * new item, and close_dir climbs back to its parent. With total_sizes, sizes roll upward at close
 * time: a file adds to its own directory, and each directory adds its finished total to its
 * parent.
 */
#include "catalogue/CatalogueBuilder.h"

#include <limits>

#include "catalogue/display_text.h"
#include "vantis.h"
#include "widgets/CustomFXTreeList.h"

namespace {
const FXString NO_LABEL;

void add_saturating(FXulong& total, FXulong value) {
  // On overflow the total sticks at the largest FXulong instead of wrapping.
  if (__builtin_add_overflow(total, value, &total)) total = std::numeric_limits<FXulong>::max();
}

vn_text store_text(CatalogueStore& store, const char* bytes, size_t n) {
  // An empty comment gets a default vn_text without touching the store.
  return n ? store.text(bytes, n) : vn_text();
}
}  // namespace

CatalogueBuilder::CatalogueBuilder(CustomFXTreeList& target, const Options& options)
    : target(target), options(options) {}

void CatalogueBuilder::append(CustomFXTreeItem* item) {
  target.appendItem(cur_item, item, FALSE);
  if (!options.encoded_texts) label(*item);
  last = item;
}

void CatalogueBuilder::open_dir(const DirEntry& dir) {
  CatalogueStore& store = target.get_store();
  vn_dir* rec = store.make<vn_dir>();
  rec->name = store.text(dir.name, dir.name_len);
  rec->comment = store_text(store, dir.comment, dir.comment_len);
  // Starts at 0 under total_sizes; files and closed subdirectories add to it.
  rec->size = options.total_sizes ? 0 : dir.size;
  rec->unreadable = dir.unreadable;
  append(new (store) CustomFXTreeItem(NO_LABEL, dir_icon, dir_icon, rec));
  cur_item = last;
}

bool CatalogueBuilder::close_dir() {
  CustomFXTreeItem* item = cur_item;
  if (!item) return false;
  cur_item = item->getParent();
  vn_dir* rec = as_dir(item->getData());
  // A directory whose parent is the top level (cur_item now null) is kept even when empty.
  if (!options.keep_empty_dirs && cur_item && !item->getFirst()) {
    // Clear last so it never points at the removed item.
    if (last == item) last = nullptr;
    target.removeItem(item, FALSE);
    return false;
  }
  // Its own total is final now, since all its children have closed before it.
  if (options.total_sizes && rec && cur_item)
    if (vn_dir* parent = as_dir(cur_item->getData())) add_saturating(parent->size, rec->size);
  return true;
}

void CatalogueBuilder::add_file(const FileEntry& file) {
  CatalogueStore& store = target.get_store();
  vn_file* rec = store.make<vn_file>();
  rec->name = store.text(file.name, file.name_len);
  rec->comment = store_text(store, file.comment, file.comment_len);
  rec->size = file.size;
  rec->utc_atime = file.atime;
  rec->utc_mtime = file.mtime;
  rec->utc_ctime = file.ctime;
  rec->checked = file.checked;
  if (file.checksum) rec->checksum = store.copy_bytes(file.checksum, CHECKSUM_BYTES);
  FXIcon* icon = rec->checked ? check_icon : file_icon;
  append(new (store) CustomFXTreeItem(NO_LABEL, icon, icon, rec));
  if (options.total_sizes && cur_item)
    if (vn_dir* dir = as_dir(cur_item->getData())) add_saturating(dir->size, rec->size);
}

void CatalogueBuilder::restart() {
  target.clearItems(FALSE);
  cur_item = nullptr;
  last = nullptr;
}

void CatalogueBuilder::label(CustomFXTreeItem& item) {
  vn_text* name;
  vn_text* comment;
  if (!record_texts(item.getData(), name, comment)) return;
  if (comment->empty() && is_plain_text(name->text(), name->length())) {
    item.lend_label(*name);
    return;
  }
  const FXString text = record_label(item.getData());
  item.set_label(text.text(), text.length());
}
