#ifndef VANTIS_VISUAL_FILE_KIND_H
#define VANTIS_VISUAL_FILE_KIND_H

// What kind of content a file holds, told by its name's extension: the size
// map and the statistics' bars colour files by it.

#include <fx.h>

#include <cstddef>

enum class FileKind : unsigned char { PICTURE, VIDEO, AUDIO, DOCUMENT, ARCHIVE, PROGRAM, OTHER };
const int FILE_KIND_COUNT = 7;

// The kind of a file named name (n bytes), by its extension in any case.
FileKind file_kind(const char* name, size_t n);

// The colour the size map fills a kind's areas with.
FXColor kind_colour(FileKind kind);

// The string-table entry naming the kind in the map's legend.
int kind_text(FileKind kind);

#endif
