#ifndef VANTIS_VISUAL_SIZE_TEXT_H
#define VANTIS_VISUAL_SIZE_TEXT_H

#include <fx.h>

#include <string>

// A size for a label, in powers of 1024 with a decimal comma: "512 B",
// "1,2 kB", "45,6 MB", "512 MB", "1,9 GB", up to "EB".
std::string short_size(FXulong bytes);

// A number with its digits grouped by commas, as the file list shows sizes:
// "1,234,567".
std::string grouped_number(FXulong value);

#endif
