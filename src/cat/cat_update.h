#ifndef VANTIS_CAT_UPDATE_H
#define VANTIS_CAT_UPDATE_H

// vantis-cat update: a catalogue brought up to date with a new scan of its
// folder, comments and marks kept.

#include <fx.h>

#include <functional>
#include <memory>
#include <string>

#include "cat/cat_scan.h"
#include "catalogue/CatalogueSource.h"
#include "catalogue/CatalogueUpdate.h"
#include "scan/SourceProbe.h"

struct CatUpdateRequest {
  FXString catalogue;
  // The folder to scan; empty: the one the catalogue records.
  std::string dir;
  ScanOptions options;
  // Nothing is written: the changes are only found.
  bool dry_run = false;
  // Files whose size and time did not change keep the checksums the
  // catalogue has, unless rehash; with checksums (or rehash) every other
  // regular file gets one too.
  bool checksums = false;
  bool rehash = false;
  // Where the file system's UUID and label are found.
  SourceProbe::Places places;
  // The file system walked; null: the real one.
  ScanFileSystem* fs = nullptr;
  // Asked when the folder lies on another file system than the recorded
  // one; the update goes on only when it says yes.
  std::function<bool(const CatalogueSource& recorded, const CatalogueSource& now)> other_file_system;
};

struct CatUpdateOutcome {
  // The folder scanned.
  std::string dir;
  CatScanOutcome scan;
  // The comparison and the comments kept, once the scan is complete.
  std::unique_ptr<CatalogueUpdate> update;
  // Why the catalogue was not updated: it cannot be read, records no
  // folder, its folder is gone, or the scan or the save failed. Empty when
  // it was updated, when the scan was stopped, or when the user declined.
  FXString error;
  // The folder lies on another file system and the update was declined.
  bool declined = false;
};

// Reads the catalogue, scans its folder as cat_scan does with the old
// catalogue's comments, marks and checksums carried over (CatalogueUpdate)
// and its texts kept, the source replaced and the comments of vanished
// entries added to its additional information; then replaces the catalogue
// through a safe save, unless dry_run. progress and stop as in cat_scan:
// when stop says so, the catalogue stays as it was.
CatUpdateOutcome cat_update(FXApp* app, const CatUpdateRequest& request,
                            const std::function<void(const CatScanProgress&)>& progress,
                            const std::function<bool()>& stop);

#endif
