#ifndef VANTIS_CATALOGUE_SEARCH_INPUT_H
#define VANTIS_CATALOGUE_SEARCH_INPUT_H

// The size and date bounds of a search as the user types them.

#include <fx.h>

// A size in bytes: digits, optionally grouped by commas as the size texts
// show them ("1,048,576"), then optionally k, M or G (1024, 1024^2, 1024^3;
// either letter case). Blanks around it are ignored. False for anything else
// and for a size beyond 64 bits.
bool parse_size_bound(const FXString& text, FXulong& bytes);

// A day written YYYY-MM-DD (blanks around it ignored): the local time when
// it begins and when the next day begins, in UTC seconds as the catalogue
// keeps times, so that "from" and "to" days both count whole. False for
// anything else, for a day that does not exist (2023-02-30) and for a day
// outside what those seconds can hold.
bool parse_day(const FXString& text, FXint& begins, FXint& ends);

#endif
