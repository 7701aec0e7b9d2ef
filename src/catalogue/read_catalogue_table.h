#ifndef VANTIS_READ_CATALOGUE_TABLE_H
#define VANTIS_READ_CATALOGUE_TABLE_H

// A catalogue file read into an EntryTable, without a tree: what a
// comparison, an update and a verification need of a catalogue.

#include "branding.h"
#include "catalogue/EntryTable.h"
#include "catalogue/read_catalogue.h"

// Reads the catalogue at path into table (finished, texts clear) and texts
// (clear, as a load shows them). On a failure table holds what was read
// before it.
ReadFailure read_catalogue_table(const char* path, EntryTable& table, BrandingTexts& texts,
                                 JobProgress* progress = nullptr);

#endif
