#ifndef VANTIS_CAT_FIND_H
#define VANTIS_CAT_FIND_H

// vantis-cat find: the lines of list for the entries that meet every
// criterion of a query, in list's order and format.

#include "cat/cat_listing.h"
#include "catalogue/name_mask.h"

class CatOutput;
class CustomFXTreeList;

// The criteria of one find. An entry is printed when it meets all of them;
// a new criterion is a field here, a test in accept() and an option in
// cat_find_parse().
class CatFindQuery : public CatEntryFilter {
 public:
  // Files (never directories) whose name matches, as selection by mask matches.
  NameMatcher name;

  bool accept(const CustomFXTreeItem& item, const vn_dir* dir, const vn_file* file) const override;
};

enum class CatFindParse {
  OK,
  USAGE,        // not FILE PATTERN with known options
  BAD_PATTERN,  // the pattern does not compile
};

// Reads the words after "find": FILE, PATTERN and the options (--regex: the
// pattern is a regular expression as entered; without it, a file-name mask).
// Options may stand anywhere; "--" ends them, for a pattern that starts with
// "--". file and pattern point at those words once they are found; on OK
// query is ready.
CatFindParse cat_find_parse(int argc, char** argv, const char*& file, const char*& pattern, CatFindQuery& query);

void cat_write_found(CustomFXTreeList& tree, const CatFindQuery& query, CatOutput& out);

#endif
