#ifndef VANTIS_CAT_VERIFY_H
#define VANTIS_CAT_VERIFY_H

// vantis-cat verify: the files of a catalogue's folder read again and
// compared with what the catalogue records, checksums above all.

#include <fx.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cat/cat_scan.h"
#include "catalogue/CatalogueDiff.h"
#include "catalogue/EntryTable.h"

struct CatVerifyRequest {
  FXString catalogue;
  // The folder; empty: the one the catalogue records.
  std::string dir;
  SourceProbe::Places places;
  // The file system walked; null: the real one.
  ScanFileSystem* fs = nullptr;
};

struct CatVerifyOutcome {
  std::string dir;
  // The walk, its problems being the entries and files that could not be read.
  CatScanOutcome scan;
  // The catalogue and the folder as found, compared; set when the walk
  // was complete. The folder's entries that could not be read stand as the
  // catalogue has them, so they are not reported missing.
  std::unique_ptr<EntryTable> recorded;
  std::unique_ptr<EntryTable> found;
  std::unique_ptr<CatalogueDiff> diff;
  // The recorded entries that stand in for what could not be read.
  std::vector<uint32_t> kept;
  // Why nothing was verified; empty when the walk was stopped.
  FXString error;
};

// Reads the catalogue, then every regular file below dir with a checksum
// (the reading on a thread per processor core), and compares.
CatVerifyOutcome cat_verify(FXApp* app, const CatVerifyRequest& request,
                            const std::function<void(const CatScanProgress&)>& progress,
                            const std::function<bool()>& stop);

#endif
