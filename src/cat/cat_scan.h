#ifndef VANTIS_CAT_SCAN_H
#define VANTIS_CAT_SCAN_H

// vantis-cat scan and update: a directory tree scanned into a catalogue
// file, without a display.

#include <fx.h>

#include <functional>
#include <string>

#include "branding.h"
#include "scan/DirectoryScanner.h"
#include "scan/SourceProbe.h"

class CustomFXTreeList;
class EntrySink;

// What an update adds to a scan: a sink in front of the catalogue, and a
// look at the whole catalogue once the walk is complete.
class ScanStage {
 public:
  virtual ~ScanStage() {}
  // The sink the walk feeds; it hands the entries on to next. Called once,
  // before the walk.
  virtual EntrySink& front(EntrySink& next) = 0;
  // On the scanning thread when the walk has ended (complete or not),
  // before anything else is done with the catalogue: the front hands on
  // what it holds back. False when the catalogue is not to be finished.
  virtual bool walk_ended(bool complete) = 0;
  // After a complete walk, on the scanning thread, with the catalogue in
  // tree: may change it and texts. True when the document written while
  // the walk went on still holds (texts aside, which are written last);
  // false when tree changed and must be written anew.
  virtual bool review(CustomFXTreeList& tree, BrandingTexts& texts) = 0;
};

struct CatScanRequest {
  std::string dir;
  // The catalogue file; not written when write is false.
  FXString out;
  bool write = true;
  // The texts the catalogue gets; their source is replaced by what the
  // scan finds out about dir.
  BrandingTexts texts;
  ScanOptions options;
  // Every regular file's content is checksummed.
  bool checksums = false;
  ScanStage* stage = nullptr;
  // Where the file system's UUID and label are found.
  SourceProbe::Places places;
  // The file system walked; null: the real one.
  ScanFileSystem* fs = nullptr;
};

// How far a scan has got.
struct CatScanProgress {
  ScanCounts counts;
  // The directory being read.
  std::string path;
  // Content read for checksums.
  uint64_t bytes_read = 0;
};

struct CatScanOutcome {
  // The walk and what the scan reads; the problems include files whose
  // content could not be read.
  ScanResult scan;
  // The walk ran to its end.
  bool complete = false;
  // The catalogue is complete and in place.
  bool written = false;
  // It was written anew from the finished catalogue (the stage's review
  // changed it).
  bool rewritten = false;
  // Why nothing was written, for the user; empty when the scan was stopped.
  FXString error;
  // Content read for checksums.
  uint64_t bytes_read = 0;
};

// Scans dir into the catalogue file out with the given texts, the source
// recorded. The walk (with the checksums, when asked for: HashingSink) and
// the compression of what it has finished run on threads of their own;
// the file goes through the viewer's safe save (a temporary file beside
// out, flushed, then renamed), so out is replaced only by a complete
// catalogue and nothing is left behind otherwise. On the calling thread,
// about ten times a second, progress() sees how far it has got, and stop()
// is asked whether to give up; when it says so the scan ends and nothing is
// written.
CatScanOutcome cat_scan(FXApp* app, CatScanRequest request,
                        const std::function<void(const CatScanProgress&)>& progress,
                        const std::function<bool()>& stop);

#endif
