// The pieces of the library's index that need no library file: the
// literals a pattern proves, the blocks of entries and the trigram lists.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/EntryMatcher.h"
#include "catalogue/name_fold.h"
#include "library/BlockReader.h"
#include "library/TrigramPostings.h"
#include "library/pattern_literals.h"
#include "library_fixture.h"

namespace {

using Strings = std::vector<std::string>;

// The literals of a pattern as EntryMatcher compiles it.
Strings literals_of(const char* pattern, PatternType type, bool match_case) {
  SearchCriteria c;
  c.pattern = pattern;
  c.type = type;
  c.match_case = match_case;
  EntryMatcher m;
  EXPECT_TRUE(m.prepare(c)) << pattern;
  return required_literals(m.expression().text());
}

CatalogueContents contents_of(const std::vector<FixtureEntry>& entries) {
  CatalogueContents c;
  std::vector<uint32_t> open;  // directory numbers by depth
  uint32_t dirs = 0;
  for (const FixtureEntry& f : entries) {
    open.resize(static_cast<size_t>(f.depth));
    IndexedEntry e;
    e.dir = open.empty() ? 0 : open.back();
    e.name_at = static_cast<uint32_t>(c.texts.size());
    e.name_len = static_cast<uint32_t>(f.name.size());
    c.texts += f.name;
    e.comment_at = static_cast<uint32_t>(c.texts.size());
    e.comment_len = static_cast<uint32_t>(f.comment.size());
    c.texts += f.comment;
    e.size = f.size;
    e.mtime = f.mtime;
    e.ctime = f.ctime;
    e.atime = f.atime;
    e.flags = static_cast<uint8_t>((f.dir ? IndexedEntry::DIR : 0) | (f.marked ? IndexedEntry::MARK_FULL : 0));
    c.entries.push_back(e);
    if (f.dir) open.push_back(++dirs);
  }
  return c;
}

}  // namespace

TEST(PatternLiterals, ProveOnlyWhatEveryMatchHolds) {
  struct Case {
    const char* pattern;
    PatternType type;
    Strings expected;
  } cases[] = {
      {"*IMG_44*", PatternType::MASK, {"IMG_44"}},
      {"IMG_44??.JPG", PatternType::MASK, {"IMG_44", ".JPG"}},
      {"*.jpg", PatternType::MASK, {".jpg"}},
      {"a*b*c", PatternType::MASK, {"a", "b", "c"}},
      {"*", PatternType::MASK, {}},
      {"report.*\\.pdf", PatternType::REGEX, {"report", ".pdf"}},
      {"colou?r", PatternType::REGEX, {"colo", "r"}},
      {"ab+c", PatternType::REGEX, {"ab", "c"}},
      {"abc{2}d", PatternType::REGEX, {"ab", "d"}},
      {"x[abc]yz", PatternType::REGEX, {"x", "yz"}},
      {"x[]a]yz", PatternType::REGEX, {"x", "yz"}},
      {"ab(cd)*ef", PatternType::REGEX, {"ab", "ef"}},
      {"^data_\\d+$", PatternType::REGEX, {"data_"}},
      {"\\(1\\)", PatternType::REGEX, {"(1)"}},
      // An alternative anywhere, a mode, an escape of unknown reach: nothing.
      {"jpg|png", PatternType::REGEX, {}},
      {"(a|b)cde", PatternType::REGEX, {}},
      {"*.jp(e|)g", PatternType::MASK, {}},
      {"(?i)abc", PatternType::REGEX, {}},
      // What comes before an escape of unknown reach still counts.
      {"abc\\x41def", PatternType::REGEX, {"abc"}},
      // A quantifier takes the last byte, half of a two-byte letter.
      {"xą*", PatternType::REGEX, {"x\xC4"}},
  };
  for (const Case& c : cases) EXPECT_EQ(literals_of(c.pattern, c.type, true), c.expected) << c.pattern;
}

TEST(PatternLiterals, IgnoringCaseTheLiteralsAreFolded) {
  EXPECT_EQ(literals_of("*ĄŽUOLAS*", PatternType::MASK, false), Strings{"ąžuolas"});
  EXPECT_EQ(literals_of("*IMG\\D*", PatternType::MASK, false), Strings{"img"});
}

TEST(PatternLiterals, TrigramsAreFoldedAndSkipHalfLetters) {
  EXPECT_EQ(literal_trigrams({"IMG_4"}), (Strings{"g_4", "img", "mg_"}));
  // "\x84" completes the Ą whose first byte the literal lacks: it is cut.
  EXPECT_EQ(literal_trigrams({"\x84" "abc"}), Strings{"abc"});
  EXPECT_EQ(literal_trigrams({"Ąžu"}), (Strings{"\x85\xC5\xBE", "\xC4\x85\xC5", "\xC5\xBEu"}));
  EXPECT_EQ(literal_trigrams({"Ąžu"}), literal_trigrams({"ąžu"}));
  EXPECT_TRUE(literal_trigrams({"ab", "c"}).empty());
}

// The promise the index rests on: whenever a name matches, its folded form
// holds every trigram of the pattern's literals. Checked over generated
// names and a table of patterns, in both letter-case modes.
TEST(PatternLiterals, EveryMatchingNameHoldsEveryTrigram) {
  const char* const patterns[] = {"*IMG__44*", "*img*", "*.JPG", "*šeimos*", "*ĄŽUOLAS*", "IMG_*.jpg", "*oto*2011*",
                                  "ūkis*", "*Ė?lė*", "*a?b*", "report*", "*[(]*"};
  const char* const expressions[] = {"eimos .*\\.(jpg|JPG)", "^img.*_44", "fo+to", "ėglė$", "[A-Z]+_4", "ąžuol(as)?"};
  const std::vector<FixtureEntry> names = random_entries(11, 3000);
  for (bool match_case : {true, false}) {
    std::vector<std::pair<const char*, PatternType>> all;
    for (const char* p : patterns) all.emplace_back(p, PatternType::MASK);
    for (const char* p : expressions) all.emplace_back(p, PatternType::REGEX);
    for (const auto& p : all) {
      SearchCriteria c;
      c.pattern = p.first;
      c.type = p.second;
      c.match_case = match_case;
      c.kind = SearchCriteria::Kind::BOTH;
      EntryMatcher m;
      ASSERT_TRUE(m.prepare(c)) << p.first;
      const Strings grams = literal_trigrams(required_literals(m.expression().text()));
      size_t matched = 0;
      for (const FixtureEntry& e : names) {
        if (!m.text_matches(e.name.data(), e.name.size())) continue;
        ++matched;
        std::string folded;
        fold_append(folded, e.name.data(), e.name.size());
        for (const std::string& g : grams) EXPECT_NE(folded.find(g), std::string::npos) << p.first << " " << e.name;
      }
      EXPECT_GT(matched, 0u) << p.first << (match_case ? " case" : " nocase");
    }
  }
}

TEST(EntryBlocks, EveryEntryComesBackAsItWent) {
  std::vector<FixtureEntry> entries = random_entries(3, 2000);
  // A comment longer than a block, an empty name, the extreme numbers.
  entries[5].comment = std::string(10000, 'k');
  entries[6].name.clear();
  entries[7].size = UINT64_MAX;
  entries[8].mtime = INT32_MIN;
  entries[8].atime = INT32_MAX;
  const CatalogueContents c = contents_of(entries);
  const std::vector<EncodedBlock> blocks = encode_entry_blocks(c, 500);
  ASSERT_GT(blocks.size(), 10u);
  size_t n = 0;
  uint32_t dirs = 0;
  for (const EncodedBlock& b : blocks) {
    ASSERT_EQ(b.first_entry, n);
    BlockReader reader(b.bytes.data(), b.bytes.size(), b.first_entry);
    DecodedEntry d;
    while (reader.next(d)) {
      ASSERT_LT(n, c.entries.size());
      const IndexedEntry& e = c.entries[n];
      EXPECT_EQ(d.number, n);
      EXPECT_EQ(d.dir, e.dir) << n;
      EXPECT_EQ(d.own_dir, e.is_dir() ? ++dirs : 0u) << n;
      EXPECT_EQ(d.is_dir(), e.is_dir());
      EXPECT_EQ(d.mark(), e.mark());
      EXPECT_EQ(d.size, e.size);
      if (!e.is_dir()) {
        EXPECT_EQ(d.mtime, e.mtime);
        EXPECT_EQ(d.ctime, e.ctime);
        EXPECT_EQ(d.atime, e.atime);
      }
      EXPECT_EQ(std::string(d.name, d.name_len), std::string(c.name(e), e.name_len));
      EXPECT_EQ(std::string(d.comment, d.comment_len), std::string(c.comment(e), e.comment_len));
      ++n;
    }
    EXPECT_FALSE(reader.damaged());
  }
  EXPECT_EQ(n, c.entries.size());
}

TEST(EntryBlocks, EveryTruncationReadsOrStopsAsDamaged) {
  const CatalogueContents c = contents_of(random_entries(5, 60));
  const std::vector<EncodedBlock> blocks = encode_entry_blocks(c, 100000);
  ASSERT_EQ(blocks.size(), 1u);
  const std::string& whole = blocks[0].bytes;
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    const std::string part = whole.substr(0, cut);
    BlockReader reader(part.data(), part.size(), 0);
    DecodedEntry d;
    size_t n = 0;
    while (reader.next(d)) {
      ASSERT_LE(d.name_len, part.size());
      ++n;
    }
    EXPECT_LT(n, c.entries.size()) << cut;
  }
}

TEST(TrigramLists, HoldEachEntryOncePerTrigramAndDecode) {
  const CatalogueContents c = contents_of({{0, true, "AAAA aaa", "", 0, 0, 0, 0, false},
                                           {1, false, "ąžuolas", "Ąžuolas komentare", 0, 0, 0, 0, false},
                                           {1, false, "xy", "", 0, 0, 0, 0, false},
                                           {1, false, "ĄŽuol", "", 0, 0, 0, 0, false}});
  TrigramPostings builder;
  const std::vector<TrigramList> lists = builder.build(c);
  auto list = [&](const std::string& gram, uint32_t flag) {
    std::vector<uint32_t> numbers;
    for (const TrigramList& l : lists) {
      if (l.key != (trigram_key(reinterpret_cast<const unsigned char*>(gram.data())) | flag)) continue;
      EXPECT_TRUE(decode_postings(l.postings.data(), l.postings.size(), numbers));
      EXPECT_EQ(l.count, numbers.size());
    }
    return numbers;
  };
  EXPECT_EQ(list("aaa", 0), (std::vector<uint32_t>{0}));
  EXPECT_EQ(list("a a", 0), (std::vector<uint32_t>{0}));
  EXPECT_EQ(list("\xC4\x85\xC5", 0), (std::vector<uint32_t>{1, 3}));
  EXPECT_EQ(list("uol", COMMENT_GRAM), (std::vector<uint32_t>{1}));
  EXPECT_TRUE(list("xy ", 0).empty());
  for (size_t i = 1; i < lists.size(); ++i) EXPECT_LT(lists[i - 1].key, lists[i].key);

  const std::string damaged[] = {
      // A number cut short.
      std::string("\x80", 1),
      // A number of more than 64 bits.
      std::string("\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\x01", 11),
      // A gap near 2^64 that wraps the sum round to a smaller number (from the library fuzzer).
      std::string("\x6f\xa1\xff\xff\xff\xff\xff\xff\xff\xff\x29\x00", 12),
      // The same wrap with a well-formed 64-bit gap.
      std::string("\x6f\xa1\xff\xff\xff\xff\xff\xff\xff\xff\x01\x00", 12),
      // A tenth group with bits beyond the 64th, which would be dropped to read a gap of 0.
      std::string("\x00\x80\x80\x80\x80\x80\x80\x80\x80\x80\x02", 11),
  };
  for (const std::string& bytes : damaged) {
    std::vector<uint32_t> out;
    EXPECT_FALSE(decode_postings(bytes.data(), bytes.size(), out)) << ::testing::PrintToString(bytes);
  }
}
