#ifndef VANTIS_CATALOGUE_NAME_MASK_H
#define VANTIS_CATALOGUE_NAME_MASK_H

// File-name patterns: a wildcard mask ("*.jpg", "file?.txt") or a regular
// expression, matched against entry names the way the file list's selection
// by mask matches them. vantis-cat find uses the same rules, so a pattern
// picks the same files in both.

#include "fox_string.h"

#include <FXRex.h>

#include <cstddef>

enum class PatternType {
  MASK,   // "*" any run of bytes, "?" one byte; the rest keeps its expression meaning
  REGEX,  // used as entered
};

// The regular expression of a file-name mask: every "." becomes "\.", every
// "?" becomes "." and every "*" becomes ".*"; then "^" is put in front unless
// the mask begins with "*", and "$" at the end unless it ends with "*". No
// other character is escaped, so "+ ( ) [ ] { } | ^ $ \" keep their
// expression meaning and a blank is an ordinary byte. An empty mask gives
// "^$", which matches only an empty name.
FXString convert_mask_to_fxrex_string(const FXString& mask);

// A pattern compiled with the toolkit's regular expressions in normal mode:
// case-sensitive, byte-wise, no capturing. A match is searched anywhere in
// the name, so only the pattern's own anchors tie it to either end.
class NameMatcher {
 public:
  // Converts a mask, then compiles. False when the expression is not valid
  // (an empty regular expression included); the matcher then matches nothing.
  bool compile(const FXString& pattern, PatternType type);

  // The expression text compiled last, valid or not.
  const FXString& expression() const { return text; }
  bool valid() const { return ok; }

  bool matches(const char* name, size_t length) const;
  bool matches(const char* name) const;

 private:
  FXRex rex;
  FXString text;
  bool ok = false;
  // The expression begins with ".*" and has no alternative ("|"): where it
  // matches at all, it matches from the first byte of a name without a line
  // feed, so only that start needs trying.
  bool any_prefix = false;
};

#endif
