#ifndef VANTIS_CATALOGUE_NAME_FOLD_H
#define VANTIS_CATALOGUE_NAME_FOLD_H

// Letter case as a search that ignores it sees a name: the ASCII capitals
// and the Lithuanian Ą Č Ę Ė Į Š Ų Ū Ž become small letters, every other
// byte stays. A folded text is exactly as long as the text, so "?" still
// stands for one byte in either case, and folding a folded text changes
// nothing.
//
// Which bytes change depends on a byte and the one before it only: a
// Lithuanian capital is a lead byte 0xC4 or 0xC5 followed by a second byte
// that folding raises by one, and neither lead byte is ever such a second
// byte. So a piece of a name folds to the same bytes alone as inside the
// name, unless it begins with a byte of 0x80 to 0xBF (the second half of a
// letter whose first half it lacks).

#include <cstddef>
#include <string>

// Appends n bytes of text, folded.
void fold_append(std::string& out, const char* text, size_t n);

// Appends a regular expression (zero-terminated) folded, except that the
// character after a backslash is copied as it is, so that escapes such as
// "\D", "\W" and "\S" keep their meaning.
void fold_expression_append(std::string& out, const char* expression);

#endif
