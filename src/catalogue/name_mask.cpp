#include "catalogue/name_mask.h"

#include <climits>
#include <cstring>

FXString convert_mask_to_fxrex_string(const FXString& mask) {
  if (mask.empty()) return FXString("^$");
  FXString out;
  if (mask[0] != '*') out.append('^');
  // One pass does what three whole-text replacements in the order ".", "?",
  // "*" would do: no replacement produces a character a later one rewrites.
  for (FXint i = 0; i < mask.length(); ++i) {
    switch (mask[i]) {
      case '.': out.append("\\."); break;
      case '?': out.append('.'); break;
      case '*': out.append(".*"); break;
      default: out.append(mask[i]); break;
    }
  }
  if (mask[mask.length() - 1] != '*') out.append('$');
  return out;
}

bool NameMatcher::compile(const FXString& pattern, PatternType type) {
  text = type == PatternType::MASK ? convert_mask_to_fxrex_string(pattern) : pattern;
  ok = rex.parse(text, REX_NORMAL) == REGERR_OK;
  any_prefix = ok && text.length() >= 2 && text[0] == '.' && text[1] == '*' && text.find('|') < 0;
  return ok;
}

bool NameMatcher::matches(const char* name, size_t length) const {
  if (!ok || length > static_cast<size_t>(INT_MAX)) return false;
  const FXint n = static_cast<FXint>(length);
  // A match that starts later also starts at 0, where ".*" takes the bytes
  // before it ("." takes anything but a line feed): trying every start would
  // cost a pattern like "*.jpg" time in the square of the name's length.
  const FXint last_start = any_prefix && !std::memchr(name, '\n', length) ? 0 : n;
  return rex.match(name, n, NULL, NULL, REX_FORWARD, 1, 0, last_start);
}

bool NameMatcher::matches(const char* name) const { return matches(name, std::strlen(name)); }
