// The promise the library's index rests on, checked on arbitrary patterns
// and names: whenever a name matches a pattern (as the search window and
// vantis-cat find match it), its folded form holds every trigram that
// pattern_literals.h derives from the pattern. The input is the pattern, a
// zero byte, then the name; the first byte chooses mask or regular
// expression and letter case. A name that matches but lacks a trigram is a
// finding: the index would lose that result.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "catalogue/EntryMatcher.h"
#include "catalogue/name_fold.h"
#include "library/pattern_literals.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t mode = data[0];
  const char* rest = reinterpret_cast<const char*>(data + 1);
  const size_t n = size - 1;
  const char* zero = static_cast<const char*>(std::memchr(rest, 0, n));
  if (!zero) return 0;
  const std::string pattern(rest, static_cast<size_t>(zero - rest));
  std::string name(zero + 1, static_cast<size_t>(rest + n - zero - 1));
  // Names hold no zero byte: a decoded name ends at the first.
  name = name.substr(0, name.find('\0'));

  SearchCriteria c;
  c.pattern = pattern.c_str();
  c.type = mode & 1 ? PatternType::REGEX : PatternType::MASK;
  c.match_case = mode & 2;
  EntryMatcher m;
  if (!m.prepare(c) || m.any_name()) return 0;
  if (!m.text_matches(name.data(), name.size())) return 0;
  std::string folded;
  fold_append(folded, name.data(), name.size());
  for (const std::string& gram : literal_trigrams(required_literals(m.expression().text())))
    if (folded.find(gram) == std::string::npos) std::abort();
  return 0;
}
