// File-name masks turned into expressions, and names matched against them
// as the selection by mask and vantis-cat find match them.

#include <gtest/gtest.h>

#include <string>

#include "catalogue/name_mask.h"

TEST(MaskConversion, FollowsTheThreeStepsExactly) {
  struct Case {
    const char* mask;
    const char* expression;
  } cases[] = {
      {"*.dll", ".*\\.dll$"},
      {"file?.txt", "^file.\\.txt$"},
      {"readme", "^readme$"},
      {"a*", "^a.*"},
      {"*", ".*"},
      {"", "^$"},
      {"?", "^.$"},
      {"**", ".*.*"},
      {"*a*", ".*a.*"},
      // Dots are escaped before "?" and "*" bring in their own, unescaped.
      {"..?*", "^\\.\\...*"},
      // Nothing else is escaped: these keep their expression meaning.
      {"a+b(c)[d]{2}|^$\\.x", "^a+b(c)[d]{2}|^$\\\\.x$"},
      // One mask: a blank is part of the name, not a separator.
      {"*.jpg *.png", ".*\\.jpg .*\\.png$"},
      {"Šeimos ?.txt", "^Šeimos .\\.txt$"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(std::string(convert_mask_to_fxrex_string(c.mask).text()), c.expression) << c.mask;
}

TEST(NameMatching, IsCaseSensitiveByteWiseAndSearchesAnywhere) {
  struct Case {
    const char* pattern;
    PatternType type;
    const char* name;
    bool matches;
  } cases[] = {
      {"*.TXT", PatternType::MASK, "notes.txt", false},
      {"*.txt", PatternType::MASK, "notes.txt", true},
      {"*.txt", PatternType::MASK, "notes.txt.bak", false},
      {"file?.txt", PatternType::MASK, "file1.txt", true},
      {"file?.txt", PatternType::MASK, "file10.txt", false},
      {"file?.txt", PatternType::MASK, "xfile1.txt", false},
      {"file?.txt", PatternType::MASK, "fileAtxt", false},
      {"a*", PatternType::MASK, "abc", true},
      {"a*", PatternType::MASK, "bac", false},
      {"", PatternType::MASK, "", true},
      {"", PatternType::MASK, "a", false},
      {"*", PatternType::MASK, "", true},
      // A mask keeps expression meaning: "+" repeats, brackets are a class.
      {"a+.txt", PatternType::MASK, "aaa.txt", true},
      {"a+.txt", PatternType::MASK, "a+.txt", false},
      {"[0-9]*", PatternType::MASK, "7z920.exe", true},
      {"[0-9]*", PatternType::MASK, "x7.exe", false},
      {"*.jpg *.png", PatternType::MASK, "a.jpg", false},
      {"*.jpg *.png", PatternType::MASK, "a.jpg b.png", true},
      // "?" is one byte: a two-byte letter needs two.
      {"?eimos", PatternType::MASK, "Šeimos", false},
      {"??eimos", PatternType::MASK, "Šeimos", true},
      {"Šeimos*", PatternType::MASK, "Šeimos archyvas", true},
      {"šeimos*", PatternType::MASK, "Šeimos archyvas", false},
      {"txt", PatternType::REGEX, "a.txt", true},
      {"txt", PatternType::REGEX, "txt2", true},
      {"txt", PatternType::REGEX, "TXT", false},
      {"^IMG_44..\\.JPG$", PatternType::REGEX, "IMG_4410.JPG", true},
      {"\\.dll$", PatternType::REGEX, "x.dll.bak", false},
      {"ž", PatternType::REGEX, "Oi žydėk", true},
      {"Очи|Ямщик", PatternType::REGEX, "06 - Ямщик.mp3", true},
      // "." stops at a line feed, so a match can begin after one; and an
      // alternative after a leading ".*" can match anywhere.
      {"*b", PatternType::MASK, "a\nb", true},
      {".*^b", PatternType::REGEX, "a\nb", true},
      {".*x|y", PatternType::REGEX, "ay", true},
      {"*.jpg", PatternType::MASK, "a\nb.jpg", true},
      {"*.jpg", PatternType::MASK, "a.jpg\nb", true},  // "$" is the end of a line
  };
  for (const Case& c : cases) {
    NameMatcher matcher;
    ASSERT_TRUE(matcher.compile(c.pattern, c.type)) << c.pattern;
    EXPECT_EQ(matcher.matches(c.name), c.matches) << c.pattern << " vs " << c.name;
  }
}

TEST(NameMatching, InvalidPatternsAreRejectedAndMatchNothing) {
  struct Case {
    const char* pattern;
    PatternType type;
  } cases[] = {
      {"[a", PatternType::MASK},  {"(", PatternType::MASK},  {"", PatternType::REGEX},
      {"[a", PatternType::REGEX}, {"a)", PatternType::REGEX}, {"*x", PatternType::REGEX},
  };
  for (const Case& c : cases) {
    NameMatcher matcher;
    EXPECT_FALSE(matcher.compile(c.pattern, c.type)) << c.pattern;
    EXPECT_FALSE(matcher.valid());
    EXPECT_FALSE(matcher.matches("[a")) << c.pattern;
    EXPECT_FALSE(matcher.matches("")) << c.pattern;
  }
  // The text that was compiled is kept for the log and the error message.
  NameMatcher matcher;
  matcher.compile("[a", PatternType::MASK);
  EXPECT_STREQ(matcher.expression().text(), "^[a$");
  // A matcher compiled again after a failure works.
  EXPECT_TRUE(matcher.compile("a", PatternType::REGEX));
  EXPECT_TRUE(matcher.matches("cat"));
}

TEST(NameMatching, UsesTheGivenLengthNotTheTerminator) {
  NameMatcher matcher;
  ASSERT_TRUE(matcher.compile("*.txt", PatternType::MASK));
  const char name[] = "a.txt.bak";
  EXPECT_TRUE(matcher.matches(name, 5));
  EXPECT_FALSE(matcher.matches(name, sizeof name - 1));
}
