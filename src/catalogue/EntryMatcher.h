#ifndef VANTIS_CATALOGUE_ENTRY_MATCHER_H
#define VANTIS_CATALOGUE_ENTRY_MATCHER_H

// Whether one entry meets the criteria of a search, from the plain facts of
// the entry: the test that the search over a catalogue tree applies to each
// item and the library applies to each entry of its index, so that both find
// the same entries. One object serves one thread at a time (matching folds
// names into a buffer of its own).

#include <cstddef>
#include <string>

#include "catalogue/SearchCriteria.h"
#include "fox_string.h"

// What the criteria look at. Texts need not be zero-terminated and hold no
// zero byte; a comment that is empty means none.
struct EntryFacts {
  bool is_dir = false;
  const char* name = "";
  size_t name_len = 0;
  const char* comment = "";
  size_t comment_len = 0;
  FXulong size = 0;
  // Files only: directories carry no time.
  FXint mtime = 0;
  // A marked file, or a directory with every file below it marked.
  bool marked = false;
};

class EntryMatcher {
 public:
  // Takes the criteria and compiles the pattern. False when it is not a valid
  // expression; nothing matches then.
  bool prepare(const SearchCriteria& criteria);

  bool matches(const EntryFacts& entry) const;
  // The name test alone: the pattern against a name or a comment.
  bool text_matches(const char* text, size_t n) const;

  const SearchCriteria& criteria() const { return wanted; }
  bool valid() const { return ok; }
  // Every name matches (the pattern is empty).
  bool any_name() const { return any; }
  // The regular expression that is matched, the pattern folded to lower case
  // when letter case is ignored; texts are then folded before they are
  // matched against it.
  const FXString& expression() const { return matcher.expression(); }
  bool folds() const { return !wanted.match_case; }

 private:
  SearchCriteria wanted;
  NameMatcher matcher;
  bool any = true;
  bool ok = true;
  // A text folded to lower case, reused for every entry.
  mutable std::string folded;
};

#endif
