#ifndef VANTIS_FOX_STRING_H
#define VANTIS_FOX_STRING_H

// The toolkit's basic types and its string, without the widget headers that
// <fx.h> brings along: for the code below the windows (records, catalogue
// files, the library of catalogues), which must build and run without a
// display. Like <fx.h>, it makes the toolkit's names visible unqualified.

#include <cstdarg>

#include <fxver.h>
#include <fxdefs.h>
#include <FXString.h>

using namespace FX;

#endif
