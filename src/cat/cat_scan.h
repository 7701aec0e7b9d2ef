#ifndef VANTIS_CAT_SCAN_H
#define VANTIS_CAT_SCAN_H

// vantis-cat scan: a directory tree scanned into a catalogue file, without
// a display.

#include <fx.h>

#include <functional>
#include <string>

#include "branding.h"
#include "scan/DirectoryScanner.h"

struct CatScanOutcome {
  ScanResult scan;
  // The catalogue is complete and in place.
  bool written = false;
  // Why nothing was written, for the user; empty when the scan was stopped.
  FXString error;
};

// Scans dir into the catalogue file out, with the given texts. The walk and
// the compression of what it has finished run on two threads of their own;
// the file goes through the viewer's safe save (a temporary file beside out,
// flushed, then renamed), so out is replaced only by a complete catalogue
// and nothing is left behind otherwise. On the calling thread, about ten
// times a second, progress() sees the counts and the directory being read,
// and stop() is asked whether to give up; when it says so the scan ends and
// nothing is written.
CatScanOutcome cat_scan(FXApp* app, const std::string& dir, const FXString& out, const BrandingTexts& texts,
                        const ScanOptions& options,
                        const std::function<void(const ScanCounts&, const std::string&)>& progress,
                        const std::function<bool()>& stop);

#endif
