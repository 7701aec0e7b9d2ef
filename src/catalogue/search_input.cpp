/*
 * Turns the text a user types into a search's size and date bounds. parse_size_bound reads digits,
 * optional commas and one unit letter, checking for overflow; parse_day checks a YYYY-MM-DD day
 * against the calendar with mktime, then takes local_midnight of that day and of the next.
 */
#include "catalogue/search_input.h"

#include <climits>
#include <cstring>
#include <ctime>
#include <initializer_list>

namespace {

FXString trimmed(const FXString& text) {
  FXString t = text;
  return t.trim();
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Local midnight at the start of the given day; false when mktime cannot
// represent it or it falls outside 32-bit seconds.
bool local_midnight(int year, int month, int day, FXint& seconds) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  if (t == static_cast<std::time_t>(-1) || t < INT_MIN || t > INT_MAX) return false;
  seconds = static_cast<FXint>(t);
  return true;
}

}  // namespace

bool parse_size_bound(const FXString& text, FXulong& bytes) {
  const FXString t = trimmed(text);
  FXint i = 0;
  FXulong value = 0;
  bool digits = false;
  for (; i < t.length(); ++i) {
    const char c = t[i];
    if (is_digit(c)) {
      const FXulong d = static_cast<FXulong>(c - '0');
      // Tests whether value * 10 + d would pass ULLONG_MAX before computing it, so a long run of
      // digits returns false instead of wrapping.
      if (value > (ULLONG_MAX - d) / 10) return false;
      value = value * 10 + d;
      digits = true;
    } else if (c == ',' && digits && i + 1 < t.length() && is_digit(t[i + 1])) {
      // A comma is skipped only between two digits; in "1,,2" the first comma ends the number and
      // then fails as a unit. Group widths are not checked.
      continue;
    } else {
      break;
    }
  }
  if (!digits) return false;
  unsigned shift = 0;
  if (i < t.length()) {
    // The unit letter must be the last character, so "2 M" fails on the blank; "1,5k" gives 15 <<
    // 10 = 15360.
    switch (t[i]) {
      case 'k': case 'K': shift = 10; break;
      case 'm': case 'M': shift = 20; break;
      case 'g': case 'G': shift = 30; break;
      default: return false;
    }
    if (++i != t.length()) return false;
  }
  if (shift && value > (ULLONG_MAX >> shift)) return false;
  bytes = value << shift;
  return true;
}

bool parse_day(const FXString& text, FXint& begins, FXint& ends) {
  const FXString t = trimmed(text);
  if (t.length() != 10 || t[4] != '-' || t[7] != '-') return false;
  for (FXint i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (!is_digit(t[i])) return false;
  const int year = (t[0] - '0') * 1000 + (t[1] - '0') * 100 + (t[2] - '0') * 10 + (t[3] - '0');
  const int month = (t[5] - '0') * 10 + (t[6] - '0');
  const int day = (t[8] - '0') * 10 + (t[9] - '0');
  if (month < 1 || month > 12 || day < 1 || day > 31) return false;
  // mktime moves 02-30 on to 03-02: a day that does not exist comes back
  // as another one.
  std::tm check{};
  check.tm_year = year - 1900;
  check.tm_mon = month - 1;
  check.tm_mday = day;
  // Noon keeps a clock change near midnight from moving the normalized date onto a neighbouring
  // day.
  check.tm_hour = 12;
  check.tm_isdst = -1;
  if (std::mktime(&check) == static_cast<std::time_t>(-1) || check.tm_mday != day || check.tm_mon != month - 1)
    return false;
  // day + 1 may pass the month's end; mktime carries it over, so 2023-01-31 ends at local midnight
  // of 2023-02-01.
  return local_midnight(year, month, day, begins) && local_midnight(year, month, day + 1, ends);
}
