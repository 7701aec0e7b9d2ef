#ifndef VANTIS_CAT_CHANGES_H
#define VANTIS_CAT_CHANGES_H

// The lines in which vantis-cat diff, update and verify report changes:
// one per change, tab-separated, the word of its kind, d or f, the escaped
// path (as list writes it), then what else there is to say:
//
//   added    KIND PATH
//   removed  KIND PATH
//   changed  KIND PATH [size OLD NEW] [mtime OLD NEW] [checksum OLD NEW]
//   moved    KIND OLD-PATH NEW-PATH
//   comment  KIND PATH OLD NEW      (the escaped comments)
//   mark     f    PATH OLD NEW      (0 or 1)

#include <string>

#include "catalogue/CatalogueDiff.h"

class CatOutput;

// The words of the kinds; verify calls them otherwise.
struct ChangeWords {
  const char* added;
  const char* removed;
  const char* changed;
  const char* moved;
  // A change of the checksum alone, the size and time unchanged; null: as
  // any other change.
  const char* corrupt;
};

extern const ChangeWords DIFF_WORDS;

// Writes the lines of one change; path as CatalogueDiff::walk gives it.
void cat_write_change(CatOutput& out, const CatalogueDiff& diff, const CatalogueDiff::Change& change,
                      const std::string& path, const ChangeWords& words = DIFF_WORDS);

// "added N, removed N, changed N, moved N", and ", comments or marks N"
// with user_data.
std::string cat_change_summary(const CatalogueDiff::Counts& counts, bool user_data);

// Whether a change is a checksum that changed while size and time stayed.
bool cat_change_is_corrupt(const CatalogueDiff::Change& change);

#endif
