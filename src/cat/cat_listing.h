#ifndef VANTIS_CAT_LISTING_H
#define VANTIS_CAT_LISTING_H

// The text that vantis-cat list and info print for a loaded catalogue.

#include <string>

#include "branding.h"
#include "cat/list_line.h"

class CatOutput;
class CustomFXTreeItem;
class CustomFXTreeList;
struct vn_dir;
struct vn_file;

// Picks the entries a listing prints (vantis-cat find); the walk and the
// line format stay those of list.
class CatEntryFilter {
 public:
  virtual ~CatEntryFilter() = default;
  // Exactly one of dir and file is set: the record of item.
  virtual bool accept(const CustomFXTreeItem& item, const vn_dir* dir, const vn_file* file) const = 0;
};

// One line per entry, depth-first, each directory before its contents:
// kind (d or f), mark (a file 0 or 1; a directory the state its icon shows,
// 0, 1 or 2), size, then mtime, ctime and atime (empty for a directory),
// the escaped names from the top level down joined by "/", the escaped
// comment; tab-separated. With a filter, only the lines of the entries it
// accepts. Stops early when out has failed.
void cat_write_listing(CustomFXTreeList& tree, CatOutput& out, const CatEntryFilter* filter = nullptr);

// The seven texts, one "key<TAB>escaped text" line each; when the
// catalogue records where it was scanned from, source-path, source-host,
// source-uuid and source-label (when known), source-total and source-free
// (bytes, when known) and source-time (seconds since 1970 UTC); then the
// numbers of directories, of files and the sum of all file sizes.
void cat_write_info(CustomFXTreeList& tree, const BrandingTexts& texts, CatOutput& out);

#endif
