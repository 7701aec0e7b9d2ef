#ifndef VANTIS_CAT_SEARCH_OPTIONS_H
#define VANTIS_CAT_SEARCH_OPTIONS_H

// The pattern and options of vantis-cat find, which search shares: the words
// that make SearchCriteria.

#include <functional>

#include "catalogue/SearchCriteria.h"
#include "fox_string.h"

enum class CatFindParse {
  OK,
  USAGE,        // not the operands wanted with known options and well-formed values
  BAD_PATTERN,  // the pattern does not compile
};

// A size in bytes: decimal digits, optionally followed by k, M or G (times
// 1024, 1024^2, 1024^3). False for anything else and for a size beyond 64 bits.
bool cat_parse_size(const char* text, FXulong& bytes);

// The first second of a day written YYYY-MM-DD, counted from 1970-01-01
// 00:00:00 UTC like the times list prints: the day is a UTC day. False for
// anything else, a day the month does not have included.
bool cat_parse_date(const char* text, FXlong& seconds);

// The value of the option at argv[i] whose name is name_length bytes long:
// after its "=" when it has one, else the next word (i then moves on to it).
// Null when there is none.
const char* cat_option_value(int argc, char** argv, int& i, size_t name_length);

// Whether word is the option name, alone or followed by "=" and a value;
// length receives the name's length.
bool cat_is_option(const char* word, const char* name, size_t& length);

// Options a command adds to find's. Called with an option word at argv[i]
// that is not one of find's: 1 when it is one of the command's (i moved on
// past its value), 0 when it is not, -1 when its value is missing or
// malformed.
using CatExtraOptions = std::function<int(int argc, char** argv, int& i)>;

// Reads operand_count operands and find's options, which may stand anywhere
// ("--" ends them, for a pattern that starts with "--"):
//   --regex            the pattern is a regular expression as entered, else a file-name mask
//   --ignore-case      letters match in either case (without it, case-sensitive)
//   --dirs, --all      directories only, or directories and files (else files only)
//   --min-size SIZE, --max-size SIZE   inclusive size bounds (cat_parse_size)
//   --newer DATE       modified on that UTC day or later (cat_parse_date)
//   --older DATE       modified before that UTC day
//   --marked, --commented
// A value may also follow an "=" sign. operands receives the operand words;
// the one at pattern_index is the pattern, which criteria then hold with the
// options. Never BAD_PATTERN except for an empty regular expression: the
// caller compiles the criteria.
CatFindParse cat_parse_criteria(int argc, char** argv, const char** operands, int operand_count, int pattern_index,
                                SearchCriteria& criteria, const CatExtraOptions& extra = CatExtraOptions());

#endif
