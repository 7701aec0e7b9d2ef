#include "cat/cat_listing.h"

#include <vector>

#include "cat/CatOutput.h"
#include "catalogue/marking.h"
#include "vantis.h"
#include "widgets/CustomFXTreeList.h"

namespace {

// The item after item in depth-first order when its children are skipped,
// or null after the last one.
CustomFXTreeItem* next_skipping_children(CustomFXTreeItem* item) {
  while (item && !item->getNext()) item = item->getParent();
  return item ? item->getNext() : nullptr;
}

// The entry after item in the order of the listing: only directories are
// entered, as only they are saved with their contents.
CustomFXTreeItem* next_entry(CustomFXTreeItem* item) {
  return as_dir(item->getData()) && item->getFirst() ? item->getFirst() : next_skipping_children(item);
}

void write_text_line(CatOutput& out, const char* key, const FXString& text, std::string& scratch) {
  scratch.clear();
  cat_escape_append(scratch, text.text());
  out.write(key, std::char_traits<char>::length(key));
  out.put('\t');
  out.write(scratch);
  out.put('\n');
}

// One listing line of a directory or file item.
void write_entry_line(CatOutput& out, const CustomFXTreeItem& item, const vn_dir* dir, const vn_file* file,
                      const std::string& path, std::string& scratch) {
  ListedEntry e;
  e.is_dir = dir != nullptr;
  if (dir) {
    e.mark = dir_mark_state(&item);
    e.size = dir->size;
  } else {
    e.mark = file->checked ? 1 : 0;
    e.size = file->size;
    e.mtime = file->utc_mtime;
    e.ctime = file->utc_ctime;
    e.atime = file->utc_atime;
  }
  e.path = path.data();
  e.path_len = path.size();
  e.comment = (dir ? dir->comment : file->comment).text();
  cat_write_entry_line(out, e, scratch);
}

void write_number_line(CatOutput& out, const char* key, FXulong value) {
  out.write(key, std::char_traits<char>::length(key));
  out.put('\t');
  out.put_unsigned(value);
  out.put('\n');
}

}  // namespace

void cat_write_listing(CustomFXTreeList& tree, CatOutput& out, const CatEntryFilter* filter) {
  // path holds the escaped names of the open directories, each followed by
  // "/"; starts[k] is where the k-th open directory's name begins, so going
  // up a level cuts path back instead of rebuilding it.
  std::string path;
  std::vector<size_t> starts;
  std::string comment;
  CustomFXTreeItem* item = tree.getFirstItem();
  while (item && !out.failed()) {
    vn_dir* dir = as_dir(item->getData());
    vn_file* file = as_file(item->getData());
    // Anything else is skipped with what lies below it, as a save skips it.
    if (dir || file) {
      const bool print = !filter || filter->accept(*item, dir, file);
      const bool enter = dir && item->getFirst();
      size_t start = path.size();
      // A name goes into the path only when a line or the entries below need it.
      if (print || enter) cat_escape_append(path, (dir ? dir->name : file->name).text());
      if (print) write_entry_line(out, *item, dir, file, path, comment);
      if (enter) {
        path.push_back('/');
        starts.push_back(start);
        item = item->getFirst();
        continue;
      }
      path.resize(start);
    }
    // Up one level per parent whose last child this was, then on to the next sibling.
    while (item && !item->getNext()) {
      item = item->getParent();
      if (item) {
        path.resize(starts.back());
        starts.pop_back();
      }
    }
    if (item) item = item->getNext();
  }
}

void cat_write_info(CustomFXTreeList& tree, const BrandingTexts& texts, CatOutput& out) {
  std::string scratch;
  write_text_line(out, "user", texts.user, scratch);
  write_text_line(out, "disk", texts.disk, scratch);
  write_text_line(out, "comments", texts.comments, scratch);
  write_text_line(out, "contact", texts.contact, scratch);
  write_text_line(out, "caption", texts.branding_caption, scratch);
  write_text_line(out, "statusline-bootup", texts.branding_statusline_bootup, scratch);
  write_text_line(out, "welcome-msg", texts.branding_welcome_message, scratch);
  const CatalogueSource& source = texts.source;
  if (source.known) {
    write_text_line(out, "source-path", source.path, scratch);
    write_text_line(out, "source-host", source.host, scratch);
    if (!source.fs_uuid.empty()) write_text_line(out, "source-uuid", source.fs_uuid, scratch);
    if (!source.fs_label.empty()) write_text_line(out, "source-label", source.fs_label, scratch);
    if (source.space_known) {
      write_number_line(out, "source-total", source.total_bytes);
      write_number_line(out, "source-free", source.free_bytes);
    }
    out.write("source-time\t", 12);
    out.put_signed(source.scan_time);
    out.put('\n');
  }

  FXulong dirs = 0, files = 0, bytes = 0;
  for (CustomFXTreeItem* item = tree.getFirstItem(); item; item = next_entry(item)) {
    if (as_dir(item->getData())) {
      ++dirs;
    } else if (vn_file* file = as_file(item->getData())) {
      ++files;
      bytes += file->size;
    }
  }
  write_number_line(out, "dirs", dirs);
  write_number_line(out, "files", files);
  write_number_line(out, "bytes", bytes);
}
