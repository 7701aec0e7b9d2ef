#ifndef VANTIS_CATALOGUE_UPDATE_H
#define VANTIS_CATALOGUE_UPDATE_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/CarryOverSink.h"
#include "catalogue/CatalogueDiff.h"
#include "catalogue/EntryTable.h"
#include "fox_string.h"

class CustomFXTreeList;

// One update of a catalogue from a new scan of its folder, as the viewer
// and vantis-cat make it. During the scan, front() carries comments, marks
// and checksums over by path (CarryOverSink); once the new catalogue is
// complete, finish() compares it with the old one, gives the entries that
// moved the comments and marks they had, and collects the comments of the
// entries that are gone, so that none is dropped silently: they go into
// the catalogue's additional-information text under a dated heading
// (comments_text()).
//
// Used on one thread at a time: the scanning thread during the scan and
// finish(), then the thread that shows or writes the result.
class CatalogueUpdate {
 public:
  // A comment whose entry is gone.
  struct Vanished {
    std::string path;
    std::string comment;
    bool dir;
  };

  // old is the catalogue being updated, finished.
  CatalogueUpdate(std::unique_ptr<EntryTable> old, bool reuse_checksums);
  ~CatalogueUpdate();
  CatalogueUpdate(const CatalogueUpdate&) = delete;
  CatalogueUpdate& operator=(const CatalogueUpdate&) = delete;

  // The sink the scan feeds, handing on to next (once).
  EntrySink& front(EntrySink& next);

  // After a complete scan into tree (clear texts, as a scan builds it).
  // Returns the number of entries whose comment or mark came along a move:
  // a catalogue already written while the scan went on lacks those.
  size_t finish(CustomFXTreeList& tree);

  const CatalogueDiff& diff() const { return *comparison; }
  const EntryTable& old_entries() const { return *old_table; }
  const EntryTable& new_entries() const { return new_table; }
  // Old entries kept because the scan could not read them.
  const std::vector<uint32_t>& kept() const;
  uint64_t checksums_reused() const;
  const std::vector<Vanished>& vanished() const { return gone; }

  // comments followed, when comments vanished, by a blank line, the
  // heading (string 311) with the date of when, and one line per comment:
  // its path, ": " and the comment.
  FXString comments_text(const FXString& comments, int64_t when) const;

 private:
  std::unique_ptr<EntryTable> old_table;
  bool reuse_checksums;
  std::unique_ptr<CarryOverSink> carry;
  EntryTable new_table;
  std::unique_ptr<CatalogueDiff> comparison;
  std::vector<Vanished> gone;
};

#endif
