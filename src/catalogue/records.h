#ifndef VANTIS_CATALOGUE_RECORDS_H
#define VANTIS_CATALOGUE_RECORDS_H

// Catalogue records: what the catalogue tree's items and the file list's
// rows carry as their data, one per directory and file. They need the
// toolkit's string and types only, so code without windows (vantis-cat, the
// library of catalogues) can use them.

#include <cstddef>
#include <cstring>

#include "fox_string.h"

// Kind codes: the first word of every record.
enum {
  VN_FILE = 666,
  VN_DIR = 667,
  VN_LINK = 668,
};

// An immutable UTF-8 text whose bytes are owned by a CatalogueStore (or are a
// string literal). A catalogue holds a million names and comments, so a text
// costs one pointer plus its bytes, without a heap block of its own.
class vn_text {
 public:
  vn_text() = default;
  explicit vn_text(const char* bytes) : p(bytes) {}

  const char* text() const { return p ? p : ""; }
  bool empty() const { return !p || !*p; }
  size_t length() const { return p ? std::strlen(p) : 0; }
  FXString str() const { return FXString(text()); }
  bool operator==(const char* other) const { return std::strcmp(text(), other) == 0; }

 private:
  const char* p = nullptr;
};

// Record header.
struct vn_query {
  FXint type;
  // Width in pixels of the size text drawn beside the tree label; 0 = not measured.
  FXint additional_size;
};

struct vn_dir {
  vn_query q{VN_DIR, 0};
  FXulong size = 0;
  vn_text name;
  vn_text comment;
  // The scan could not list the directory's contents: it is not known to
  // be empty.
  bool unreadable = false;
};

// The length of a file's content checksum (XXH3, 128 bits).
constexpr size_t CHECKSUM_BYTES = 16;

// Field order keeps every member naturally aligned (56 bytes).
struct vn_file {
  vn_query q{VN_FILE, 0};
  FXulong size = 0;
  vn_text name;
  vn_text comment;
  // CHECKSUM_BYTES of the content's checksum, most significant byte first,
  // owned by the same store as the texts; null when none was taken.
  const unsigned char* checksum = nullptr;
  FXint utc_atime = 0;
  FXint utc_mtime = 0;
  FXint utc_ctime = 0;
  bool checked = false;
};

// The ".." row of the file list.
struct vn_link {
  explicit vn_link(void* parent_item) : parent(parent_item) {}
  vn_query q{VN_LINK, 0};
  void* parent;             // tree item of the directory one level up
  void* cur_item = nullptr; // record of the directory being listed
};

// The kind test used everywhere: null or another kind gives null.
inline vn_file* as_file(void* data) {
  return data && static_cast<vn_query*>(data)->type == VN_FILE ? static_cast<vn_file*>(data) : nullptr;
}
inline vn_dir* as_dir(void* data) {
  return data && static_cast<vn_query*>(data)->type == VN_DIR ? static_cast<vn_dir*>(data) : nullptr;
}
inline vn_link* as_link(void* data) {
  return data && static_cast<vn_query*>(data)->type == VN_LINK ? static_cast<vn_link*>(data) : nullptr;
}

// The name and comment of a directory or file record; false (both null) for
// anything else.
inline bool record_texts(void* data, vn_text*& name, vn_text*& comment) {
  name = comment = nullptr;
  if (vn_file* f = as_file(data)) {
    name = &f->name;
    comment = &f->comment;
  } else if (vn_dir* d = as_dir(data)) {
    name = &d->name;
    comment = &d->comment;
  }
  return name != nullptr;
}

// The display text of one of a file's three times, formatted by format_date.
FXString str_atime(const vn_file& f);
FXString str_mtime(const vn_file& f);
FXString str_ctime(const vn_file& f);

// The label rule: the name, followed by " *" when the entry has a comment;
// a name that is not well-formed UTF-8 is shown readably (display_text.h).
FXString record_label(void* data);

#endif
