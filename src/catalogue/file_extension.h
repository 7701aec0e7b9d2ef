#ifndef VANTIS_CATALOGUE_FILE_EXTENSION_H
#define VANTIS_CATALOGUE_FILE_EXTENSION_H

// The extension of a file's name, as the statistics group files by it and
// the size map tells their kind by it.

#include <cstddef>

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

#endif
