// vantis-cat find's option values: sizes with their suffixes, dates as UTC
// days, and the words that make a usage error.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "cat/cat_find.h"
#include "catalogue/CatalogueSearch.h"

// A size is plain decimal digits with at most one suffix: lowercase k for 2^10, uppercase M for
// 2^20, uppercase G for 2^30. Leading zeros are accepted. Signs, spaces, fractions, other letter
// cases and multi-letter suffixes are refused. Overflow is refused: 17179869183G is (2^34-1)*2^30
// and fits, while 17179869184G is 2^64.
TEST(CatFindValues, SizesTakeBinarySuffixesAndRefuseTheRest) {
  struct Case {
    const char* text;
    bool ok;
    FXulong bytes;
  } cases[] = {
      {"0", true, 0},
      {"1500", true, 1500},
      {"1k", true, 1024},
      {"2M", true, 2ull << 20},
      {"3G", true, 3ull << 30},
      {"007", true, 7},
      {"18446744073709551615", true, ULLONG_MAX},
      {"18446744073709551616", false, 0},
      {"17179869183G", true, 17179869183ull << 30},
      {"17179869184G", false, 0},  // 2^64
      {"", false, 0},
      {"k", false, 0},
      {"1K", false, 0},
      {"1m", false, 0},
      {"1kb", false, 0},
      {"1.5M", false, 0},
      {"-1", false, 0},
      {"+1", false, 0},
      {" 1", false, 0},
      {"1 ", false, 0},
  };
  for (const Case& c : cases) {
    // The preset 99 shows whether a success wrote the result; on failure the value is not checked.
    FXulong bytes = 99;
    EXPECT_EQ(cat_parse_size(c.text, bytes), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(bytes, c.bytes) << c.text;
    }
  }
}

// A date must be exactly YYYY-MM-DD and gives the seconds at 00:00 UTC of that day, negative
// before 1970: 1969-12-31 gives -86400. Leap days follow the Gregorian rule, so 2000 and 2024 are
// leap years while 1900 and 2023 are not. Month and day ranges are enforced. The result can lie
// outside the 32-bit range: 1901-12-13 gives -2147558400, which is below INT_MIN.
TEST(CatFindValues, DatesAreTheStartOfAUtcDay) {
  struct Case {
    const char* text;
    bool ok;
    FXlong seconds;
  } cases[] = {
      {"1970-01-01", true, 0},
      {"1969-12-31", true, -86400},
      {"2012-03-17", true, 1331942400},
      {"2000-02-29", true, 951782400},
      {"2024-02-29", true, 1709164800},
      {"2038-01-19", true, 2147472000},
      {"1901-12-13", true, -2147558400},
      {"2023-02-29", false, 0},
      {"1900-02-29", false, 0},
      {"2012-04-31", false, 0},
      {"2012-13-01", false, 0},
      {"2012-00-10", false, 0},
      {"2012-01-00", false, 0},
      {"2012-1-01", false, 0},
      {"2012-01-01x", false, 0},
      {"2012/01/01", false, 0},
      {"12-01-01", false, 0},
      {"", false, 0},
  };
  for (const Case& c : cases) {
    FXlong seconds = 99;
    EXPECT_EQ(cat_parse_date(c.text, seconds), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(seconds, c.seconds) << c.text;
    }
  }
}

namespace {

// words is taken by value, so the char pointers stay valid for the whole call; the parsed file and
// pattern are discarded.
CatFindParse parse(std::vector<std::string> words, CatalogueSearch& search) {
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(&w[0]);
  const char* file = nullptr;
  const char* pattern = nullptr;
  return cat_find_parse(static_cast<int>(argv.size()), argv.data(), file, pattern, search);
}

}  // namespace

// USAGE covers a missing or empty value, an unparsable size or date, a value given to a flag such
// as --marked, and an unknown option. BAD_PATTERN is returned only when the words parse but the
// pattern does not compile: an unclosed "[" as a mask, or "" or "(" as a regex. Options may come
// before the file, and "--" makes "--x*" the pattern.
TEST(CatFindParse, BadValuesAreUsageErrorsAndBadPatternsAreNot) {
  struct Case {
    std::vector<std::string> words;
    CatFindParse result;
  } cases[] = {
      {{"f", "*", "--min-size", "10k", "--max-size=2G", "--newer", "2012-01-01", "--older=2013-01-01"},
       CatFindParse::OK},
      {{"--dirs", "--marked", "f", "--commented", "*", "--ignore-case", "--all"}, CatFindParse::OK},
      {{"f", "*", "--min-size", "ten"}, CatFindParse::USAGE},
      {{"f", "*", "--max-size"}, CatFindParse::USAGE},
      {{"f", "*", "--max-size="}, CatFindParse::USAGE},
      {{"f", "*", "--newer", "2012-02-30"}, CatFindParse::USAGE},
      {{"f", "*", "--older", "yesterday"}, CatFindParse::USAGE},
      {{"f", "*", "--marked=1"}, CatFindParse::USAGE},
      {{"f", "*", "--min-sizes", "1"}, CatFindParse::USAGE},
      // A bad value is reported before a bad pattern.
      {{"f", "[a", "--min-size", "x"}, CatFindParse::USAGE},
      {{"f", "[a"}, CatFindParse::BAD_PATTERN},
      {{"f", "", "--regex"}, CatFindParse::BAD_PATTERN},
      {{"f", "(", "--regex", "--ignore-case"}, CatFindParse::BAD_PATTERN},
      {{"f", "--", "--x*"}, CatFindParse::OK},
  };
  for (const Case& c : cases) {
    CatalogueSearch search;
    std::string words;
    for (const std::string& w : c.words) words += w + " ";
    EXPECT_EQ(parse(c.words, search), c.result) << words;
  }
}

// Worked values: 1k becomes 1024 and 2M becomes 2<<20. --newer 2012-01-01 becomes 1325376000, and
// --older 2012-01-02 becomes that plus 86400. --all gives Kind::BOTH.
TEST(CatFindParse, OptionsBecomeTheCriteria) {
  CatalogueSearch search;
  ASSERT_EQ(parse({"f", "*.JPG", "--ignore-case", "--all", "--min-size", "1k", "--max-size", "2M", "--newer",
                   "2012-01-01", "--older", "2012-01-02", "--marked", "--commented"},
                  search),
            CatFindParse::OK);
  const SearchCriteria& c = search.criteria();
  EXPECT_EQ(std::string(c.pattern.text()), "*.JPG");
  EXPECT_EQ(c.type, PatternType::MASK);
  EXPECT_FALSE(c.match_case);
  EXPECT_EQ(c.kind, SearchCriteria::Kind::BOTH);
  EXPECT_TRUE(c.has_min_size && c.has_max_size);
  EXPECT_EQ(c.min_size, 1024u);
  EXPECT_EQ(c.max_size, 2u << 20);
  EXPECT_TRUE(c.has_newer && c.has_older);
  EXPECT_EQ(c.newer, 1325376000);
  EXPECT_EQ(c.older, 1325376000 + 86400);
  EXPECT_TRUE(c.only_marked && c.only_commented);
  EXPECT_FALSE(c.comment_matches);

  // Without options: files, case-sensitive, no bounds.
  ASSERT_EQ(parse({"f", "x", "--regex"}, search), CatFindParse::OK);
  // The same search object is reused, so this also checks that a second parse resets every
  // criterion the first one set.
  EXPECT_TRUE(search.criteria().match_case);
  EXPECT_EQ(search.criteria().type, PatternType::REGEX);
  EXPECT_EQ(search.criteria().kind, SearchCriteria::Kind::FILES);
  EXPECT_FALSE(search.criteria().has_min_size || search.criteria().has_max_size || search.criteria().has_newer ||
               search.criteria().has_older || search.criteria().only_marked || search.criteria().only_commented);
}

// A bound that every catalogue time already meets is dropped, while a bound that no time can meet
// becomes has_older with INT_MIN. In both impossible cases has_newer stays false.
TEST(CatFindParse, DaysBeyondTheCatalogueTimesBoundAllOrNothing) {
  struct Case {
    const char* option;
    const char* date;
    bool has_newer, has_older;
    FXint older;  // when has_older
  } cases[] = {
      // Every time a catalogue holds is before 2040 and after 1800.
      {"--older", "2040-01-01", false, false, 0},
      {"--newer", "1800-01-01", false, false, 0},
      // Nothing is newer than 2040 nor older than 1800: no time is below INT_MIN.
      {"--newer", "2040-01-01", false, true, INT_MIN},
      {"--older", "1800-01-01", false, true, INT_MIN},
  };
  for (const Case& c : cases) {
    CatalogueSearch search;
    ASSERT_EQ(parse({"f", "*", c.option, c.date}, search), CatFindParse::OK);
    EXPECT_EQ(search.criteria().has_newer, c.has_newer) << c.option << " " << c.date;
    EXPECT_EQ(search.criteria().has_older, c.has_older) << c.option << " " << c.date;
    // older is compared only when the case expects it to be set.
    if (c.has_older) {
      EXPECT_EQ(search.criteria().older, c.older);
    }
  }
}
