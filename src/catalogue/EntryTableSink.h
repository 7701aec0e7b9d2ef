#ifndef VANTIS_ENTRY_TABLE_SINK_H
#define VANTIS_ENTRY_TABLE_SINK_H

#include <string>
#include <vector>

#include "catalogue/EntrySink.h"
#include "catalogue/EntryTable.h"

// Entries into an EntryTable, from the catalogue reader (names and comments
// in Base64, decoded on the way in) or from a scan (clear bytes). Nothing is
// left out: close_dir() is true for every directory that was open. Call the
// table's finish() once the producer has ended.
class EntryTableSink : public EntrySink {
 public:
  EntryTableSink(EntryTable& table, bool encoded_texts);

  void open_dir(const DirEntry& dir) override;
  bool close_dir() override;
  void add_file(const FileEntry& file) override;
  void restart() override;

 private:
  // The clear bytes of a text in scratch; the text itself when it is clear.
  const char* clear(const char* text, size_t n, size_t& out_n, std::string& scratch);

  EntryTable& table;
  bool encoded;
  std::vector<uint32_t> open;
  std::string name;
  std::string comment;
};

#endif
