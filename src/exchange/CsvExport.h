#ifndef VANTIS_CSV_EXPORT_H
#define VANTIS_CSV_EXPORT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "exchange/CatalogueVisitor.h"

class CatOutput;

// The catalogue as an RFC 4180 table in UTF-8 for spreadsheets and scripts:
// the header row "kind,path,size,mtime,ctime,atime,mark,comment", then one
// row per entry in the order of vantis-cat list, with the same kind (d, f),
// size, mark (a file 0 or 1, a directory 0, 1 or 2) and path, the three
// times of a file as ISO 8601 in UTC (empty for a directory), and the
// comment. Paths and comments are written by append_csv_text, so a row is
// one line and a path reads as in list; rows end with CR LF.
class CsvExport : public CatalogueVisitor {
 public:
  // Writes the header row.
  explicit CsvExport(CatOutput& out);

  void enter_dir(const CustomFXTreeItem& item, const vn_dir& dir) override;
  void leave_dir() override;
  void file(const CustomFXTreeItem& item, const vn_file& file) override;
  bool going_on() const override;

 private:
  // Starts the row of the entry named name below the open directories:
  // kind, path and size, each followed by a comma.
  void begin_row(char kind, const char* name, size_t name_len, uint64_t size);
  // The mark and comment, the end of the row, and out with it.
  void end_row(char mark, const char* comment, size_t comment_len);

  CatOutput& out;
  // The names of the open directories as written, each followed by "/";
  // starts[k] is where the k-th one begins.
  std::string path;
  std::vector<size_t> starts;
  std::string line;
  std::string text;
};

#endif
