#ifndef VANTIS_READ_CATALOGUE_TABLE_H
#define VANTIS_READ_CATALOGUE_TABLE_H

// A catalogue file read into an EntryTable, without a tree: what a
// comparison, an update and a verification need of a catalogue.

#include <functional>

#include "branding.h"
#include "catalogue/EntryTable.h"
#include "catalogue/read_catalogue.h"

// Reads the catalogue at path into table (finished, texts clear) and texts
// (clear, as a load shows them). On a failure table holds what was read
// before it.
//
// source_known, when given, hears what the catalogue records of its source
// as soon as that is known: at the first entry when the source comes before
// the entries (as a save writes it), otherwise once the whole file has been
// read; not at all on a failure before. It runs on the calling thread.
ReadFailure read_catalogue_table(const char* path, EntryTable& table, BrandingTexts& texts,
                                 JobProgress* progress = nullptr,
                                 const std::function<void(const CatalogueSource&)>& source_known = nullptr);

#endif
