#ifndef VANTIS_CATALOGUE_PATH_H
#define VANTIS_CATALOGUE_PATH_H

#include <fx.h>

// The name a catalogue is saved under: the ".vantis" extension is appended
// unless the name already ends with it in any letter case.
FXString with_catalogue_extension(const FXString& name);

#endif
