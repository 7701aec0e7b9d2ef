#ifndef VANTIS_SOURCE_TEXT_H
#define VANTIS_SOURCE_TEXT_H

// What a catalogue records of its source, as the viewer tells the user.

#include "catalogue/CatalogueSource.h"
#include "fox_string.h"

// One line per fact that is known: the folder (string 338), the host
// (339), the file system's UUID (340) and label (341), its size and free
// space when the scan ran (342, each as grouped bytes and in binary units)
// and the time of the scan (343); string 337 alone when the catalogue
// records no source. Texts that are not well-formed UTF-8 are shown
// readably.
FXString source_description(const CatalogueSource& source);

// bytes in the largest binary unit that keeps a whole number in front
// ("931,5 GiB", "12 B"), one decimal after a comma.
FXString binary_size(uint64_t bytes);

#endif
