/*
 * Tests the date formatting and the UTF-8 to UTF-16 conversion declared in unix.h. TimeZone
 * switches the process time zone for one scope, so each case sees a fixed zone and the next test
 * starts from the old setting. date() and utf16() wrap the two calls. The first checks that the
 * output replaces what the string held. The second turns a negative count into a marker text that
 * the overflow cases compare against.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "unix.h"

namespace {

// Sets TZ for one test and puts the previous value back.
class TimeZone {
 public:
  // Records whether TZ existed, and its text, before overwriting it; tzset makes the C library
  // reread TZ at once rather than keep the zone it had cached.
  explicit TimeZone(const char* tz) {
    const char* old = std::getenv("TZ");
    had = old != nullptr;
    if (had) previous = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~TimeZone() {
    if (had)
      setenv("TZ", previous.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  bool had = false;
  std::string previous;
};

std::string date(FXint t) {
  // Pre-filled so that a result equal to the expected text shows format_date replaced the contents
  // rather than appending to them.
  FXString s("left over");
  format_date(s, t);
  return s.text();
}

std::u16string utf16(const char* in, size_t cap = 64) {
  FXnchar buf[64];
  long n = utf8_to_utf16(in, buf, cap);
  // A negative count is the failure result; the marker keeps it apart from any text a conversion
  // could produce.
  if (n < 0) return u"<overflow>";
  return std::u16string(reinterpret_cast<const char16_t*>(buf), static_cast<size_t>(n));
}

}  // namespace

TEST(FormatDate, FixedZones) {
  struct Case {
    const char* tz;
    FXint t;
    const char* text;
  } cases[] = {
      {"UTC0", 0, "1970-sty-01 00:00:00"},
      {"EST5", 0, "1969-gru-31 19:00:00"},
      {"UTC0", -1, "1969-gru-31 23:59:59"},
      {"UTC0", 1297069503, "2011-lut-07 09:05:03"},
      {"CET-1", 1297069503, "2011-lut-07 10:05:03"},
      {"UTC0", 2147483647, "2038-sty-19 03:14:07"},
      {"UTC0", -2147483647 - 1, "1901-gru-13 20:45:52"},
  };
  for (const Case& c : cases) {
    TimeZone zone(c.tz);
    EXPECT_EQ(date(c.t), c.text) << c.tz << " " << c.t;
  }
}

TEST(FormatDate, EveryMonthIsThreeLettersBetweenDashes) {
  TimeZone zone("UTC0");
  const char* names[] = {"sty", "lut", "mar", "kwi", "maj", "cze", "lip", "sie", "wrz", "paz", "lis", "gru"};
  for (int m = 0; m < 12; ++m) {
    struct tm when = {};
    when.tm_year = 2020 - 1900;
    when.tm_mon = m;
    when.tm_mday = 15;
    FXint t = static_cast<FXint>(timegm(&when));
    EXPECT_EQ(date(t), std::string("2020-") + names[m] + "-15 00:00:00");
  }
}

TEST(FormatDate, FollowsDaylightSavingTime) {
  TimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
  EXPECT_EQ(date(1310000000), "2011-lip-07 02:53:20");  // summer: UTC+2
  EXPECT_EQ(date(1297069503), "2011-lut-07 10:05:03");  // winter: UTC+1
}

TEST(Utf16, ConvertsWithSurrogatesAndReplacesMalformedBytes) {
  EXPECT_EQ(utf16("Failo naršyklė"), u"Failo naršyklė");
  EXPECT_EQ(utf16("€ 😀"), u"€ \U0001F600");
  EXPECT_EQ(utf16("a\xC3"), u"a\uFFFD");           // truncated sequence
  EXPECT_EQ(utf16("\xC0\xAF"), u"\uFFFD");         // over-long form
  EXPECT_EQ(utf16("\xED\xA0\x80x"), u"\uFFFDx");   // encoded surrogate
  EXPECT_EQ(utf16("\x80x"), u"\uFFFDx");           // stray continuation byte
  EXPECT_EQ(utf16(""), u"");
}

TEST(Utf16, TextThatDoesNotFitGivesEmptyBufferAndFailure) {
  EXPECT_EQ(utf16("abcd", 5), u"abcd");
  EXPECT_EQ(utf16("abcde", 5), u"<overflow>");
  EXPECT_EQ(utf16("ab😀", 4), u"<overflow>");
}
