#include "library/CatalogueIndexer.h"

#include <limits>

#include "base64/cdecode.h"
#include "branding.h"
#include "catalogue/catalogue_values.h"

namespace {

// Folds one child's state into its directory's, as the tree's derivation
// does (marking.cpp): all children fully marked make 2, none marked 0,
// anything between 1.
int combine_state(int state, int child) {
  switch (state) {
    case -1:
      return child;
    case 0:
      return child == 0 ? 0 : 1;
    case 2:
      return child == 2 ? 2 : 1;
    default:
      return 1;
  }
}

std::string clear_text(const FXString& encoded) {
  const FXString text = name_decode(encoded);
  return std::string(text.text(), static_cast<size_t>(text.length()));
}

}  // namespace

void CatalogueIndexer::decode(const char* text, size_t n, uint32_t& at, uint32_t& len) {
  std::string& arena = contents.texts;
  const size_t start = arena.size();
  arena.resize(start + base64_decoded_max_length(n) + 1);
  const size_t decoded = base64_decode_text(text, n, &arena[start]);
  arena.resize(start + decoded);
  // The catalogue's reader refuses files of 4 GB or more uncompressed, so
  // the clear texts of one stay below that too.
  at = static_cast<uint32_t>(start);
  len = static_cast<uint32_t>(decoded);
}

IndexedEntry& CatalogueIndexer::add(const char* name, size_t name_len, const char* comment, size_t comment_len) {
  contents.entries.emplace_back();
  IndexedEntry& e = contents.entries.back();
  e.dir = open.empty() ? 0 : open.back().number;
  decode(name, name_len, e.name_at, e.name_len);
  if (comment_len) decode(comment, comment_len, e.comment_at, e.comment_len);
  return e;
}

void CatalogueIndexer::fold_child_state(int child) {
  if (!open.empty()) open.back().state = combine_state(open.back().state, child);
}

void CatalogueIndexer::open_dir(const DirEntry& dir) {
  IndexedEntry& e = add(dir.name, dir.name_len, dir.comment, dir.comment_len);
  e.flags = IndexedEntry::DIR | (dir.unreadable ? IndexedEntry::UNREADABLE : 0);
  e.size = dir.size;
  ++contents.dirs;
  open.push_back(Open{contents.entries.size() - 1, ++dir_count, -1});
}

bool CatalogueIndexer::close_dir() {
  if (open.empty()) return false;
  const Open closed = open.back();
  open.pop_back();
  // An empty directory counts as unmarked, and keeps the unmarked state.
  const int state = closed.state < 0 ? 0 : closed.state;
  IndexedEntry& e = contents.entries[closed.entry];
  if (state == 1) e.flags |= IndexedEntry::MARK_PARTIAL;
  if (state == 2) e.flags |= IndexedEntry::MARK_FULL;
  fold_child_state(state);
  return true;
}

void CatalogueIndexer::add_file(const FileEntry& file) {
  IndexedEntry& e = add(file.name, file.name_len, file.comment, file.comment_len);
  e.size = file.size;
  e.mtime = file.mtime;
  e.ctime = file.ctime;
  e.atime = file.atime;
  if (file.checked) e.flags |= IndexedEntry::MARK_FULL;
  ++contents.files;
  if (__builtin_add_overflow(contents.bytes, file.size, &contents.bytes))
    contents.bytes = std::numeric_limits<uint64_t>::max();
  fold_child_state(file.checked ? 2 : 0);
}

void CatalogueIndexer::restart() {
  contents = CatalogueContents();
  open.clear();
  dir_count = 0;
}

CatalogueContents CatalogueIndexer::finish(const BrandingTexts& texts) {
  // A document that ends inside a directory was refused by the reader; the
  // directories still open get their state all the same.
  while (close_dir()) {
  }
  contents.user = clear_text(texts.user);
  contents.disk = clear_text(texts.disk);
  contents.source = texts.source;
  CatalogueContents done = std::move(contents);
  restart();
  return done;
}
