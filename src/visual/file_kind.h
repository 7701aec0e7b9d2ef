#ifndef VANTIS_VISUAL_FILE_KIND_H
#define VANTIS_VISUAL_FILE_KIND_H

// What kind of content a file holds, told by its name's extension: the size
// map colours files by it and the statistics group them by extension.

#include <fx.h>

#include <cstddef>

enum class FileKind : unsigned char { PICTURE, VIDEO, AUDIO, DOCUMENT, ARCHIVE, PROGRAM, OTHER };
const int FILE_KIND_COUNT = 7;

// The longest extension that counts as one: longer tails after a dot are
// parts of a name ("minutes.of the meeting"), not a type.
const size_t MAX_EXTENSION = 16;

// Where the extension of an n-byte name starts and how long it is: the bytes
// after the last dot, when that dot is not the name's first byte (".profile"
// has none), they are 1 to MAX_EXTENSION bytes long and hold no space. False
// when the name has no extension.
bool find_extension(const char* name, size_t n, size_t& start, size_t& length);

// The extension in lower case (ASCII letters only; other bytes are kept) in
// out, which holds MAX_EXTENSION + 1 bytes, zero-terminated; its length, 0
// when the name has none.
size_t lower_extension(const char* name, size_t n, char* out);

// The kind of a file named name (n bytes), by its extension in any case.
FileKind file_kind(const char* name, size_t n);

// The colour the size map fills a kind's areas with.
FXColor kind_colour(FileKind kind);

// The string-table entry naming the kind in the map's legend.
int kind_text(FileKind kind);

#endif
