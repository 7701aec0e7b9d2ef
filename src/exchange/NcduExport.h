#ifndef VANTIS_NCDU_EXPORT_H
#define VANTIS_NCDU_EXPORT_H

#include <ctime>
#include <string>

#include "exchange/CatalogueVisitor.h"

class CatOutput;

// The catalogue in the JSON export format of disk-usage tools (version
// 1.2), so that ncdu -f browses it: directories nested as arrays whose
// first element describes the directory, files as objects with their name,
// apparent size ("asize"), disk usage ("dsize", the apparent size, as a
// catalogue records no blocks) and modification time ("mtime", left out
// when before 1970, which the format cannot hold). Directories carry no
// size of their own: the reader totals their contents; one whose contents
// could not be read is flagged "read_error", as the tools flag it. Names are written
// as bytes, as the tools write them. A catalogue whose top level is not one
// directory gets a top directory "/" around its entries. Marks and comments
// have no place in the format.
class NcduExport : public CatalogueVisitor {
 public:
  // Writes the header; single_top tells whether the catalogue's top level
  // is exactly one directory (else one is put around it). now is the
  // export's time stamp.
  NcduExport(CatOutput& out, bool single_top, time_t now);
  // Closes what is open.
  void finish();

  void enter_dir(const CustomFXTreeItem& item, const vn_dir& dir) override;
  void leave_dir() override;
  void file(const CustomFXTreeItem& item, const vn_file& file) override;
  bool going_on() const override;

 private:
  CatOutput& out;
  bool wrapped;
  std::string line;
};

#endif
