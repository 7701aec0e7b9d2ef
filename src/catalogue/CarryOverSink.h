#ifndef VANTIS_CARRY_OVER_SINK_H
#define VANTIS_CARRY_OVER_SINK_H

#include <cstdint>
#include <vector>

#include "catalogue/EntrySink.h"
#include "catalogue/EntryTable.h"

// An entry sink in front of the catalogue that a scan builds when it
// updates an earlier catalogue (old). An entry found at the path of an old
// entry of its kind gets that entry's comment and mark, and a file whose
// size and modification time are unchanged keeps its old checksum unless
// the checksums are to be taken anew. What the scan could not read stays as
// the old catalogue has it: the contents of a directory that could not be
// opened (the directory stays marked unreadable), and an entry that could
// not be looked at, with everything below it.
//
// The scan's top directory is the old catalogue's one when that has a
// single entry at the top level, a directory, and it keeps that one's name,
// which the user may have given it; otherwise top-level directories pair
// by name.
//
// Entries that moved are not matched here: the comparison after the scan
// finds them (CatalogueDiff).
class CarryOverSink : public EntrySink {
 public:
  CarryOverSink(const EntryTable& old, EntrySink& next, bool reuse_checksums);

  void open_dir(const DirEntry& dir) override;
  bool close_dir() override;
  void add_file(const FileEntry& file) override;
  void entry_unreadable(const char* name, size_t name_len) override;

  // The old entries kept because the scan could not read them (each with
  // everything below it), in the order they were met.
  const std::vector<uint32_t>& kept() const { return kept_entries; }
  // The files that kept their old checksum.
  uint64_t checksums_reused() const { return reused; }

 private:
  // The old entry named so in the directory being read, of the given kind.
  uint32_t counterpart(const char* name, size_t n, bool dir) const;
  // Hands on old entry o with everything below it.
  void keep(uint32_t o);
  void keep_contents(uint32_t dir);

  const EntryTable& old;
  EntrySink& next;
  bool reuse_checksums;
  // The old counterparts of the open directories (NONE where there is none).
  std::vector<uint32_t> open;
  std::vector<uint32_t> kept_entries;
  uint64_t reused = 0;
};

#endif
