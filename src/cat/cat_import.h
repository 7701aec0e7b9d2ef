#ifndef VANTIS_CAT_IMPORT_H
#define VANTIS_CAT_IMPORT_H

// vantis-cat import: a disk-usage tool's JSON export made into a catalogue
// file, without a display.

#include <fx.h>

#include <functional>
#include <string>

#include "branding.h"
#include "exchange/NcduImport.h"

struct CatImportOutcome {
  ImportCounts counts;
  // The catalogue is complete and in place.
  bool written = false;
  // Why nothing was written, for the user; empty when stop ended the import.
  FXString error;
  // The file the error is about: the export or the catalogue.
  bool error_in_output = false;
};

// Reads the export in (a path, or "-" for standard input; gzip-compressed
// or plain) into the catalogue file out with the given texts, saved as
// vantis-cat scan saves: out is replaced only by a complete catalogue, and
// an export that cannot be read, or is damaged anywhere, leaves nothing
// behind. stop is asked between reads; once it says so, nothing is written.
CatImportOutcome cat_import(FXApp* app, const std::string& in, const FXString& out, const BrandingTexts& texts,
                            const std::function<bool()>& stop);

#endif
