#ifndef VANTIS_HTML_EXPORT_H
#define VANTIS_HTML_EXPORT_H

#include <fx.h>

#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

#include "branding.h"
#include "exchange/CatalogueVisitor.h"

class CatOutput;
class vn_text;

// The catalogue as one self-contained web page for someone without the
// viewer: no request leaves it (styles and script are inside, nothing is
// fetched), and it reads without its script too. At the top, the title
// (caption, else disk, else string 305) and the owner texts; then the tree
// as nested lists that open and close (<details>), the top level open,
// each directory with its total size and comment, each file with its size,
// modification time in UTC and comment, marks shown as in the viewer. The
// script adds a search box that filters the tree as one types (names,
// optionally comments, letter case ignored), showing each match with the
// directories above it open, and buttons that open or close everything;
// printing opens everything. Names that are not UTF-8 show U+FFFD where
// their bytes are ill-formed.
//
// Browsers stop nesting elements a few hundred levels down, so below
// MAX_NESTING directory levels the entries are listed flat inside the
// deepest nested directory, each with its path from there (the last
// FLAT_PATH_DIRS directories of it).
class HtmlExport : public CatalogueVisitor {
 public:
  static const size_t MAX_NESTING = 150;
  // How many directories of a flat entry's path are shown.
  static const size_t FLAT_PATH_DIRS = 10;

  // Writes everything before the tree; dirs, files and bytes are the
  // catalogue's totals for the summary line, now the export's time.
  HtmlExport(CatOutput& out, const BrandingTexts& texts, FXulong dirs, FXulong files, FXulong bytes, time_t now);
  // Writes everything after the tree.
  void finish();

  void enter_dir(const CustomFXTreeItem& item, const vn_dir& dir) override;
  void leave_dir() override;
  void file(const CustomFXTreeItem& item, const vn_file& file) override;
  bool going_on() const override;

 private:
  // The mark, the path from the deepest nested directory (when below it),
  // the name and the size.
  void entry_head(int mark, const char* name, size_t name_len, FXulong size);
  void comment(const vn_text& text);

  CatOutput& out;
  time_t now;
  size_t depth = 0;
  // Below MAX_NESTING: the path of the open flat directories, each name
  // followed by "/", and where each begins.
  std::string flat_path;
  std::vector<size_t> flat_starts;
  std::string line;
};

#endif
