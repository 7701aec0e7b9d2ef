#ifndef VANTIS_CATALOGUE_SEARCH_CRITERIA_H
#define VANTIS_CATALOGUE_SEARCH_CRITERIA_H

// What a search over a whole catalogue looks for (CatalogueSearch). An entry
// is found when it meets every criterion that is set.

#include "fox_string.h"

#include "catalogue/name_mask.h"

struct SearchCriteria {
  enum class Kind { FILES, DIRECTORIES, BOTH };

  // Empty: every name matches.
  FXString pattern;
  // A mask is converted exactly as selection by mask converts it.
  PatternType type = PatternType::MASK;
  // False: ASCII letters and the Lithuanian ą č ę ė į š ų ū ž match either case.
  bool match_case = false;
  Kind kind = Kind::FILES;

  // Inclusive bounds on the entry's size (a directory's: the total stored for it).
  bool has_min_size = false, has_max_size = false;
  FXulong min_size = 0, max_size = 0;

  // Modification time bounds, UTC seconds: mtime >= newer, mtime < older.
  // Directories carry no time, so a date bound leaves them out.
  bool has_newer = false, has_older = false;
  FXint newer = 0, older = 0;

  // Files: marked; directories: every file below marked (the fully marked state).
  bool only_marked = false;
  // A non-empty comment.
  bool only_commented = false;
  // The pattern may match the comment instead of the name.
  bool comment_matches = false;
};

#endif
