/*
 * Parses the find options into SearchCriteria. Options are recognised with or without an "=value";
 * sizes take k, M or G suffixes; dates must be YYYY-MM-DD and become seconds from 1970-01-01 to
 * the start of that day, with no time zone applied. cat_parse_criteria walks the words once, fills
 * the operand slots in order, and only after the walk turns the dates into 32-bit bounds and
 * settles the pattern.
 */
#include "cat/search_options.h"

#include <climits>
#include <cstring>

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Days from 1970-01-01 to the given day of the proleptic Gregorian calendar.
FXlong days_from_civil(FXlong y, unsigned m, unsigned d) {
  // Counts years from March, so a leap day falls at the end of its year. Eras are 400 years of
  // 146097 days, and 719468 moves day zero to 1970-01-01. For 1970-01-01: y=1969, era=4, yoe=369,
  // doy=306, doe=135080, and 4*146097+135080-719468 = 0.
  y -= m <= 2;
  const FXlong era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<FXlong>(doe) - 719468;
}

// The date bounds in the catalogue's 32-bit times. A day before the first
// time a catalogue can hold bounds nothing from below; a day after the last
// bounds nothing from above; the other two cases leave nothing to find.
void set_date_bounds(bool newer_given, FXlong newer, bool older_given, FXlong older, SearchCriteria& c) {
  bool none = false;
  // A newer date past INT_MAX can match nothing: 2100-01-01 is 4102444800 seconds. One at or below
  // INT_MIN bounds nothing.
  if (newer_given) {
    if (newer > INT_MAX)
      none = true;
    else if (newer > INT_MIN)
      c.has_newer = true, c.newer = static_cast<FXint>(newer);
  }
  if (older_given) {
    if (older <= INT_MIN)
      none = true;
    else if (older <= INT_MAX)
      c.has_older = true, c.older = static_cast<FXint>(older);
  }
  // The empty result is expressed as an upper bound at INT_MIN, and it replaces any older bound
  // set above.
  if (none) {
    c.has_older = true;
    c.older = INT_MIN;
  }
}

}  // namespace

const char* cat_option_value(int argc, char** argv, int& i, size_t name_length) {
  const char* word = argv[i];
  // Assumes cat_is_option already matched word, with name_length being the option name's length.
  if (word[name_length] == '=') return word + name_length + 1;
  return i + 1 < argc ? argv[++i] : nullptr;
}

bool cat_is_option(const char* word, const char* name, size_t& length) {
  length = std::strlen(name);
  return std::strncmp(word, name, length) == 0 && (word[length] == '\0' || word[length] == '=');
}

bool cat_parse_size(const char* text, FXulong& bytes) {
  if (!is_digit(*text)) return false;
  FXulong value = 0;
  for (; is_digit(*text); ++text) {
    const FXulong digit = static_cast<FXulong>(*text - '0');
    // Checks, before multiplying, that value*10+digit stays within ULLONG_MAX.
    if (value > (ULLONG_MAX - digit) / 10) return false;
    value = value * 10 + digit;
  }
  int shift = 0;
  switch (*text) {
    case '\0': break;
    case 'k': shift = 10; break;
    case 'M': shift = 20; break;
    case 'G': shift = 30; break;
    default: return false;
  }
  // The suffix must be the last character, and the shifted value must still fit: "2k" gives 2048,
  // while "2kB" fails.
  if (shift && (*++text || value > (ULLONG_MAX >> shift))) return false;
  bytes = value << shift;
  return true;
}

bool cat_parse_date(const char* text, FXlong& seconds) {
  // Exactly YYYY-MM-DD.
  static const char FORM[] = "dddd-dd-dd";
  // Each 'd' in FORM needs a digit in text and every other character must match exactly; the check
  // at 886 then requires the text to end there.
  for (size_t i = 0; i < sizeof FORM - 1; ++i)
    if (FORM[i] == 'd' ? !is_digit(text[i]) : text[i] != FORM[i]) return false;
  if (text[sizeof FORM - 1]) return false;
  auto number = [text](int from, int digits) {
    unsigned n = 0;
    for (int i = from; i < from + digits; ++i) n = n * 10 + static_cast<unsigned>(text[i] - '0');
    return n;
  };
  const unsigned year = number(0, 4), month = number(5, 2), day = number(8, 2);
  static const unsigned DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1) return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // February gets a 29th day only in leap years, so "2024-02-29" passes while "2023-02-29" and
  // "1900-02-29" fail.
  if (day > DAYS[month - 1] + (month == 2 && leap ? 1 : 0)) return false;
  seconds = days_from_civil(year, month, day) * 86400;
  return true;
}

CatFindParse cat_parse_criteria(int argc, char** argv, const char** operands, int operand_count, int pattern_index,
                                SearchCriteria& criteria, const CatExtraOptions& extra) {
  int positional = 0;
  // Starts from fresh criteria, with case-sensitive matching as the default.
  criteria = SearchCriteria();
  criteria.match_case = true;
  bool regex = false;
  bool newer_given = false, older_given = false;
  FXlong newer = 0, older = 0;
  auto size_option = [argc, argv](int& i, size_t n, FXulong& bytes) {
    const char* value = cat_option_value(argc, argv, i, n);
    return value && cat_parse_size(value, bytes);
  };
  auto date_option = [argc, argv](int& i, size_t n, FXlong& seconds) {
    const char* value = cat_option_value(argc, argv, i, n);
    return value && cat_parse_date(value, seconds);
  };
  bool options_ended = false;
  for (int i = 0; i < argc; ++i) {
    const char* word = argv[i];
    // After "--", every word counts as an operand, even one starting with "--". An operand beyond
    // operand_count is a usage error.
    if (options_ended || std::strncmp(word, "--", 2) != 0) {
      if (positional == operand_count) return CatFindParse::USAGE;
      operands[positional++] = word;
      continue;
    }
    size_t n = 0;
    if (std::strcmp(word, "--") == 0) {
      options_ended = true;
    } else if (std::strcmp(word, "--regex") == 0) {
      regex = true;
    } else if (std::strcmp(word, "--ignore-case") == 0) {
      criteria.match_case = false;
    } else if (std::strcmp(word, "--dirs") == 0) {
      criteria.kind = SearchCriteria::Kind::DIRECTORIES;
    } else if (std::strcmp(word, "--all") == 0) {
      criteria.kind = SearchCriteria::Kind::BOTH;
    } else if (std::strcmp(word, "--marked") == 0) {
      criteria.only_marked = true;
    } else if (std::strcmp(word, "--commented") == 0) {
      criteria.only_commented = true;
    } else if (cat_is_option(word, "--min-size", n)) {
      if (!size_option(i, n, criteria.min_size)) return CatFindParse::USAGE;
      criteria.has_min_size = true;
    } else if (cat_is_option(word, "--max-size", n)) {
      if (!size_option(i, n, criteria.max_size)) return CatFindParse::USAGE;
      criteria.has_max_size = true;
    } else if (cat_is_option(word, "--newer", n)) {
      if (!date_option(i, n, newer)) return CatFindParse::USAGE;
      newer_given = true;
    } else if (cat_is_option(word, "--older", n)) {
      if (!date_option(i, n, older)) return CatFindParse::USAGE;
      older_given = true;
    } else if (!extra || extra(argc, argv, i) != 1) {
      return CatFindParse::USAGE;
    }
  }
  // Too few operands is a usage error as well; operands must have room for operand_count pointers.
  if (positional != operand_count) return CatFindParse::USAGE;
  const char* pattern = operands[pattern_index];
  // Applied after the walk, so option order does not matter, and a repeated date option keeps its
  // last value.
  set_date_bounds(newer_given, newer, older_given, older, criteria);
  criteria.type = regex ? PatternType::REGEX : PatternType::MASK;
  criteria.pattern = pattern;
  // An empty pattern would find every name; here it keeps the meaning it has
  // in selection by mask: an empty mask matches an empty name only, and an
  // empty expression is not valid.
  if (!*pattern) {
    if (regex) return CatFindParse::BAD_PATTERN;
    criteria.type = PatternType::REGEX;
    criteria.pattern = convert_mask_to_fxrex_string(pattern);
  }
  return CatFindParse::OK;
}
