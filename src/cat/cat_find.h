#ifndef VANTIS_CAT_FIND_H
#define VANTIS_CAT_FIND_H

// vantis-cat find: the lines of list for the entries a catalogue search
// finds (the viewer's search, CatalogueSearch), in list's order and format.

#include <fx.h>

class CatalogueSearch;
class CatOutput;
class CustomFXTreeList;

enum class CatFindParse {
  OK,
  USAGE,        // not FILE PATTERN with known options and well-formed values
  BAD_PATTERN,  // the pattern does not compile
};

// A size in bytes: decimal digits, optionally followed by k, M or G (times
// 1024, 1024^2, 1024^3). False for anything else and for a size beyond 64 bits.
bool cat_parse_size(const char* text, FXulong& bytes);

// The first second of a day written YYYY-MM-DD, counted from 1970-01-01
// 00:00:00 UTC like the times list prints: the day is a UTC day. False for
// anything else, a day the month does not have included.
bool cat_parse_date(const char* text, FXlong& seconds);

// Reads the words after "find": FILE, PATTERN and the options, which may
// stand anywhere ("--" ends them, for a pattern that starts with "--"):
//   --regex            the pattern is a regular expression as entered, else a file-name mask
//   --ignore-case      letters match in either case (without it, case-sensitive)
//   --dirs, --all      directories only, or directories and files (else files only)
//   --min-size SIZE, --max-size SIZE   inclusive size bounds (cat_parse_size)
//   --newer DATE       modified on that UTC day or later (cat_parse_date)
//   --older DATE       modified before that UTC day
//   --marked, --commented
// A value may also follow an "=" sign. file and pattern point at those words
// once they are found; on OK search is prepared.
CatFindParse cat_find_parse(int argc, char** argv, const char*& file, const char*& pattern, CatalogueSearch& search);

// Runs search over tree and prints list's lines of the entries it finds.
void cat_write_found(CustomFXTreeList& tree, CatalogueSearch& search, CatOutput& out);

#endif
