#ifndef VANTIS_CATALOGUE_SEARCH_CRITERIA_H
#define VANTIS_CATALOGUE_SEARCH_CRITERIA_H

#include <fx.h>

#include "catalogue/name_mask.h"

struct SearchCriteria {
  enum class Kind { FILES, DIRECTORIES, BOTH };
  FXString pattern;
  PatternType type = PatternType::MASK;
  bool match_case = false;
  Kind kind = Kind::FILES;
  bool has_min_size = false, has_max_size = false;
  FXulong min_size = 0, max_size = 0;
  bool has_newer = false, has_older = false;
  FXint newer = 0, older = 0;
  bool only_marked = false;
  bool only_commented = false;
  bool comment_matches = false;
};

#endif
