#ifndef VANTIS_LIMIT_FIGURES_H
#define VANTIS_LIMIT_FIGURES_H

// The reader's ceilings as the messages that name them show them.

#include "fox_string.h"

#include <cstdint>

// A size in bytes in the largest binary unit that keeps it at 1 or more,
// whole or with one decimal after a comma: "16 MB", "11,7 GB".
FXString bytes_figure(uint64_t bytes);

// Digits in groups of three, as Lithuanian writes large counts: "250 000".
FXString count_figure(uint64_t n);

#endif
