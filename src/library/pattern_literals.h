#ifndef VANTIS_LIBRARY_PATTERN_LITERALS_H
#define VANTIS_LIBRARY_PATTERN_LITERALS_H

// The pieces of text that every name a regular expression matches must
// contain: what lets the library's index answer a search without reading
// every name. "IMG_44" for the mask "*IMG_44*", "report" and ".pdf" for
// "report.*\.pdf".
//
// The answer is cautious: a piece is given only when the expression's
// structure proves it, and an expression whose structure is in any doubt
// (an alternative "|", a mode or an escape this code does not know) gives
// fewer pieces or none. Fewer pieces only make a search read more names;
// a wrong piece would lose results. Bytes are compared as the toolkit's
// expressions compare them, one by one.

#include <string>
#include <vector>

// The literal runs of the expression (as NameMatcher compiles it), in
// order, each as long as the expression proves. Empty when none is proven.
std::vector<std::string> required_literals(const char* expression);

// The three-byte pieces the index knows of the literals: each literal cut
// after any bytes it begins with that continue a letter (0x80 to 0xBF, whose
// fold depends on the byte before), folded to lower case, then every run of
// three bytes of it, each once.
std::vector<std::string> literal_trigrams(const std::vector<std::string>& literals);

#endif
