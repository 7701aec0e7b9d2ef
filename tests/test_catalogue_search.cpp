// The search over a whole catalogue, without a display: each criterion
// alone and together on a small catalogue, case folding of ASCII and
// Lithuanian letters in masks and expressions, and the walk in slices and
// its stop flag.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/CatalogueSearch.h"
#include "catalogue/marking.h"
#include "gui_harness.h"
#include "shared_icons.h"
#include "test_support.h"
#include "vantis.h"
#include "widgets/CustomFXTreeList.h"

namespace {

// 2011-07-01, 2012-01-01 and 2012-06-01 at 00:00:00 UTC.
const FXint JULY_2011 = 1309478400;
const FXint NEW_YEAR_2012 = 1325376000;
const FXint JUNE_2012 = 1338508800;

class CatalogueSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    create_shared_icons(test_app());
    shell = std::make_unique<FXMainWindow>(test_app(), "search");
    list = new CustomFXTreeList(shell.get());
  }
  void TearDown() override {
    shell.reset();
    delete_shared_icons();
  }

  // Adds a file with its mark and comment, then sets its time.
  CustomFXTreeItem* file(CustomFXTreeItem* parent, const char* name, FXulong size, FXint mtime,
                         bool checked = false, const char* comment = "") {
    CustomFXTreeItem* item = add_file(*list, parent, name, size, checked, comment);
    as_file(item->getData())->utc_mtime = mtime;
    return item;
  }

  // Two top-level directories; "Nuotraukos" is partly marked, "Muzika" fully.
  void build_fixture() {
    // The sizes given to directories are their totals: 100 + 200 + 300 = 600 for Nuotraukos, 50 +
    // 350 + 600 = 1000 for Dokumentai, and 600 + 1000 + 300 = 1900 at the top.
    CustomFXTreeItem* top = add_dir(*list, nullptr, "Šeimos archyvas", 1900);
    CustomFXTreeItem* photos = add_dir(*list, top, "Nuotraukos", 600, "vasara prie jūros");
    file(photos, "IMG_01.JPG", 100, JULY_2011, true);
    file(photos, "img_02.jpg", 200, NEW_YEAR_2012, true);
    file(photos, "Šuo.png", 300, JUNE_2012, false, "Mūsų šuo");
    CustomFXTreeItem* docs = add_dir(*list, top, "Dokumentai", 1000);
    file(docs, "ataskaita.txt", 50, 0);
    // One second before NEW_YEAR_2012, so it falls just outside the newer search and just inside
    // the older one.
    file(docs, "šuniukas.txt", 350, NEW_YEAR_2012 - 1);
    file(docs, "a-b c.txt", 600, JUNE_2012);
    CustomFXTreeItem* music = add_dir(*list, top, "Muzika", 300);
    file(music, "Daina.mp3", 300, JULY_2011, true);
    add_dir(*list, top, "Tuščias");
    CustomFXTreeItem* other = add_dir(*list, nullptr, "Kitas", 7);
    file(other, "ŽIEMA.txt", 7, JUNE_2012);
    // Directory marks are derived after all files are in. Muzika's only file is marked, while
    // Nuotraukos holds one unmarked file.
    derive_directory_marks(*list);
  }

  // The names of what a whole run finds, joined by ",".
  std::string found(const SearchCriteria& criteria) {
    // A fresh search each time, so the cases share no state. prepare must accept the pattern, and
    // run must reach the end.
    CatalogueSearch search;
    EXPECT_TRUE(search.prepare(criteria)) << criteria.pattern.text();
    std::vector<CustomFXTreeItem*> out;
    EXPECT_TRUE(search.run(list->getFirstItem(), out));
    return names(out);
  }

  static std::string names(const std::vector<CustomFXTreeItem*>& items) {
    std::string text;
    for (CustomFXTreeItem* item : items) {
      vn_text *name, *comment;
      // record_texts fails for an item without a record, and that shows in the result in place of
      // a name.
      if (!record_texts(item->getData(), name, comment)) return "<not an entry>";
      if (!text.empty()) text += ',';
      text += name->text();
    }
    return text;
  }

  std::unique_ptr<FXMainWindow> shell;
  CustomFXTreeList* list = nullptr;
};

// Builds criteria with only a pattern; everything else keeps the defaults of SearchCriteria.
SearchCriteria pattern(const char* text, PatternType type = PatternType::MASK, bool match_case = false) {
  SearchCriteria c;
  c.pattern = text;
  c.type = type;
  c.match_case = match_case;
  return c;
}

}  // namespace

TEST_F(CatalogueSearchTest, EachCriterionAndCombinationsFindTheRightEntriesInTreeOrder) {
  build_fixture();
  using Kind = SearchCriteria::Kind;
  const PatternType RX = PatternType::REGEX;
  struct Case {
    const char* what;
    std::function<SearchCriteria()> criteria;
    const char* expected;
  } cases[] = {
      {"no criteria: every file", [] { return SearchCriteria(); },
       "IMG_01.JPG,img_02.jpg,Šuo.png,ataskaita.txt,šuniukas.txt,a-b c.txt,Daina.mp3,ŽIEMA.txt"},
      {"directories",
       [] {
         SearchCriteria c;
         c.kind = Kind::DIRECTORIES;
         return c;
       },
       "Šeimos archyvas,Nuotraukos,Dokumentai,Muzika,Tuščias,Kitas"},
      {"both, each directory before its contents",
       [] {
         // With BOTH, one mask is tried on directories and files alike, and each directory comes
         // before what it holds. Ignoring case, "*a*" also takes ŽIEMA.txt and Šeimos archyvas.
         SearchCriteria c = pattern("*a*");
         c.kind = Kind::BOTH;
         return c;
       },
       "Šeimos archyvas,Nuotraukos,Dokumentai,ataskaita.txt,šuniukas.txt,a-b c.txt,Muzika,Daina.mp3,Tuščias,Kitas,"
       "ŽIEMA.txt"},
      {"mask, case ignored", [] { return pattern("*.jpg"); }, "IMG_01.JPG,img_02.jpg"},
      {"mask, case kept", [] { return pattern("*.jpg", PatternType::MASK, true); }, "img_02.jpg"},
      {"mask anchored at both ends", [] { return pattern("img_0?"); }, ""},
      {"directory by mask",
       [] {
         // The mask ignores case and is anchored, so only Dokumentai matches.
         SearchCriteria c = pattern("dok*");
         c.kind = Kind::DIRECTORIES;
         return c;
       },
       "Dokumentai"},
      {"no match", [] { return pattern("*.exe"); }, ""},
      {"capital Š in the mask finds š", [] { return pattern("ŠUNIUKAS.*"); }, "šuniukas.txt"},
      {"small š in the mask finds Š", [] { return pattern("šuo*"); }, "Šuo.png"},
      {"š and Š differ when case matters", [] { return pattern("šuo*", PatternType::MASK, true); }, ""},
      {"\"?\" is one byte in either case", [] { return pattern("??uo.png"); }, "Šuo.png"},
      {"expression with a small ž", [] { return pattern("^žiema", RX); }, "ŽIEMA.txt"},
      {"expression, case kept", [] { return pattern("^žiema", RX, true); }, ""},
      // Were the escapes folded, \W would become \w and \D \d: nothing would match.
      {"\\W survives folding", [] { return pattern("^A\\WB\\W", RX); }, "a-b c.txt"},
      {"\\D survives folding", [] { return pattern("^IMG\\D\\d", RX); }, "IMG_01.JPG,img_02.jpg"},
      {"\\S survives folding", [] { return pattern("\\S\\.TXT$", RX); }, "ataskaita.txt,šuniukas.txt,a-b c.txt,ŽIEMA.txt"},
      {"a class of capitals", [] { return pattern("^[A-C]TASK", RX); }, "ataskaita.txt"},
      {"minimum size, inclusive",
       [] {
         SearchCriteria c;
         c.has_min_size = true;
         // The bound itself counts: files of exactly 300 bytes are found.
         c.min_size = 300;
         return c;
       },
       "Šuo.png,šuniukas.txt,a-b c.txt,Daina.mp3"},
      {"size range, inclusive",
       [] {
         SearchCriteria c;
         c.has_min_size = c.has_max_size = true;
         // Both 100 and 300 are inside the range.
         c.min_size = 100;
         c.max_size = 300;
         return c;
       },
       "IMG_01.JPG,img_02.jpg,Šuo.png,Daina.mp3"},
      {"a directory's size is its total",
       [] {
         SearchCriteria c;
         c.kind = Kind::DIRECTORIES;
         c.has_max_size = true;
         // Directories are compared by their given totals. Nuotraukos at 600, Muzika at 300,
         // Tuščias and Kitas at 7 pass; Dokumentai at 1000 and the top at 1900 do not.
         c.max_size = 600;
         return c;
       },
       "Nuotraukos,Muzika,Tuščias,Kitas"},
      {"newer: on the second or after",
       [] {
         SearchCriteria c;
         c.has_newer = true;
         // Newer includes the second itself: img_02.jpg at exactly NEW_YEAR_2012 is in, while
         // šuniukas.txt, one second earlier, is out.
         c.newer = NEW_YEAR_2012;
         return c;
       },
       "img_02.jpg,Šuo.png,a-b c.txt,ŽIEMA.txt"},
      {"older: before the second",
       [] {
         SearchCriteria c;
         c.has_older = true;
         // Older excludes that second: šuniukas.txt is in and img_02.jpg out. ataskaita.txt, with
         // a time of 0, is older than anything.
         c.older = NEW_YEAR_2012;
         return c;
       },
       "IMG_01.JPG,ataskaita.txt,šuniukas.txt,Daina.mp3"},
      {"a date range leaves directories out",
       [] {
         SearchCriteria c;
         c.kind = Kind::BOTH;
         c.has_newer = c.has_older = true;
         // Both bounds give JULY_2011 <= time < JUNE_2012. That drops the files at JUNE_2012 and
         // ataskaita.txt at 0, and no directory passes a date test.
         c.newer = JULY_2011;
         c.older = JUNE_2012;
         return c;
       },
       "IMG_01.JPG,img_02.jpg,šuniukas.txt,Daina.mp3"},
      {"marked files",
       [] {
         SearchCriteria c;
         c.only_marked = true;
         return c;
       },
       "IMG_01.JPG,img_02.jpg,Daina.mp3"},
      {"marked: a directory only when fully marked",
       [] {
         SearchCriteria c;
         // Nuotraukos holds an unmarked file, so only Muzika counts as marked.
         c.kind = Kind::DIRECTORIES;
         c.only_marked = true;
         return c;
       },
       "Muzika"},
      {"commented",
       [] {
         SearchCriteria c;
         c.kind = Kind::BOTH;
         // Nuotraukos is the one directory with a comment, and Šuo.png the one file.
         c.only_commented = true;
         return c;
       },
       "Nuotraukos,Šuo.png"},
      {"the pattern in a comment only when asked",
       [] {
         // Without comment_matches the mask is tried only on names, and no name holds JŪROS.
         SearchCriteria c = pattern("*JŪROS*");
         c.kind = Kind::BOTH;
         return c;
       },
       ""},
      {"the pattern in a comment, folded",
       [] {
         SearchCriteria c = pattern("*JŪROS*");
         c.kind = Kind::BOTH;
         // Case folding covers Ū, so JŪROS matches jūros in the comment of Nuotraukos.
         c.comment_matches = true;
         return c;
       },
       "Nuotraukos"},
      {"the name or the comment",
       [] {
         // Either the name or the comment may match: Šuo.png and šuniukas.txt by name, and Šuo.png
         // by its comment too.
         SearchCriteria c = pattern("ŠU[NO]|MŪSŲ", RX);
         c.comment_matches = true;
         return c;
       },
       "Šuo.png,šuniukas.txt"},
      {"the comment alone",
       [] {
         // MŪSŲ appears only in the comment of Šuo.png.
         SearchCriteria c = pattern("MŪSŲ", RX);
         c.comment_matches = true;
         return c;
       },
       "Šuo.png"},
      {"pattern, mark and size together",
       [] {
         // Ignoring case, the mask takes both JPG files and both are marked, but only img_02.jpg
         // has at least 150 bytes.
         SearchCriteria c = pattern("*.JPG");
         c.only_marked = true;
         c.has_min_size = true;
         c.min_size = 150;
         return c;
       },
       "img_02.jpg"},
      {"pattern, kind and date together",
       [] {
         SearchCriteria c = pattern("*.txt");
         c.kind = Kind::BOTH;
         c.has_newer = true;
         // newer = 1 keeps out ataskaita.txt, whose time is 0.
         c.newer = 1;
         return c;
       },
       "šuniukas.txt,a-b c.txt,ŽIEMA.txt"},
  };
  // Each case prepares and runs a fresh search over the same fixture.
  for (const Case& c : cases) EXPECT_EQ(found(c.criteria()), c.expected) << c.what;
}

// Two files differ only by one letter, in its capital and its small form. With case ignored,
// either form in a mask or an expression must find both files; with case kept, it must find only
// its own.
TEST_F(CatalogueSearchTest, EveryLithuanianLetterFoldsBothWays) {
  const char* const pairs[][2] = {{"Ą", "ą"}, {"Č", "č"}, {"Ę", "ę"}, {"Ė", "ė"}, {"Į", "į"},
                                  {"Š", "š"}, {"Ų", "ų"}, {"Ū", "ū"}, {"Ž", "ž"}};
  for (const auto& pair : pairs) {
    const std::string capital = pair[0], small = pair[1];
    // The list is emptied between letters, so each pair stands alone.
    list->clearItems();
    add_file(*list, nullptr, ("x" + capital + "y").c_str());
    add_file(*list, nullptr, ("x" + small + "y").c_str());
    for (const std::string& letter : {capital, small}) {
      for (PatternType type : {PatternType::MASK, PatternType::REGEX}) {
        const std::string text = type == PatternType::MASK ? "X" + letter + "Y" : "^X" + letter + "Y$";
        EXPECT_EQ(found(pattern(text.c_str(), type)), "x" + capital + "y,x" + small + "y") << text;
        const std::string exact = type == PatternType::MASK ? "x" + letter + "y" : "^x" + letter + "y$";
        EXPECT_EQ(found(pattern(exact.c_str(), type, true)), "x" + letter + "y") << exact;
      }
    }
  }
}

TEST_F(CatalogueSearchTest, InvalidPatternIsReportedAndMatchesNothing) {
  build_fixture();
  struct Case {
    const char* text;
    PatternType type;
  } cases[] = {{"[a", PatternType::MASK}, {"(", PatternType::REGEX}, {"a\\", PatternType::REGEX}};
  for (const Case& c : cases) {
    for (bool match_case : {false, true}) {
      CatalogueSearch search;
      // prepare reports the bad pattern, whatever match_case is. The run that follows still ends
      // normally and finds nothing.
      EXPECT_FALSE(search.prepare(pattern(c.text, c.type, match_case))) << c.text;
      std::vector<CustomFXTreeItem*> out;
      EXPECT_TRUE(search.run(list->getFirstItem(), out));
      EXPECT_TRUE(out.empty()) << c.text;
    }
  }
  // A valid pattern afterwards finds again.
  CatalogueSearch search;
  // A failed prepare leaves nothing behind: the next valid one searches as usual.
  ASSERT_FALSE(search.prepare(pattern("(", PatternType::REGEX)));
  ASSERT_TRUE(search.prepare(pattern("Daina*")));
  std::vector<CustomFXTreeItem*> out;
  search.run(list->getFirstItem(), out);
  EXPECT_EQ(names(out), "Daina.mp3");
}

TEST_F(CatalogueSearchTest, StepsOfAnyBudgetFindWhatRunFinds) {
  build_fixture();
  // An item without a record is passed over with what lies below it.
  CustomFXTreeItem* bare = list->appendItem(list->getFirstItem(), "bare", dir_icon, dir_icon, nullptr);
  add_file(*list, bare, "hidden.jpg");
  SearchCriteria c = pattern("*a*");
  c.kind = SearchCriteria::Kind::BOTH;
  CatalogueSearch search;
  ASSERT_TRUE(search.prepare(c));
  std::vector<CustomFXTreeItem*> whole;
  ASSERT_TRUE(search.run(list->getFirstItem(), whole));
  const size_t items = search.visited();
  EXPECT_EQ(items, 15u);  // 14 entries and the bare item, not what lies below it
  for (size_t budget : {1, 2, 3, 5, 16, 100}) {
    std::vector<CustomFXTreeItem*> out;
    search.start(list->getFirstItem());
    size_t steps = 0;
    // Each step that does not finish visits exactly budget items, so after n such steps, visited
    // is n × budget. Budgets of 16 and 100 exceed the 15 items.
    while (!search.step(budget, out)) {
      ++steps;
      EXPECT_EQ(search.visited(), steps * budget);
      EXPECT_FALSE(search.done());
    }
    EXPECT_TRUE(search.done());
    EXPECT_EQ(search.visited(), items) << budget;
    EXPECT_EQ(out, whole) << budget;
    // Once done, a step finds nothing more.
    EXPECT_TRUE(search.step(budget, out));
    EXPECT_EQ(out.size(), whole.size());
  }
  // Starting at null leaves nothing to walk, so the search is done at once.
  search.start(nullptr);
  EXPECT_TRUE(search.done());
  std::vector<CustomFXTreeItem*> none;
  EXPECT_TRUE(search.step(10, none));
  EXPECT_TRUE(none.empty());
}

TEST_F(CatalogueSearchTest, RunStopsWhenTheFlagTurnsAndKeepsWhatItFound) {
  CustomFXTreeItem* dir = add_dir(*list, nullptr, "d");
  const int files = 50000;
  // Half of the 50,000 names are a.txt, so a whole run finds 25,000.
  for (int i = 0; i < files; ++i) add_file(*list, dir, i % 2 ? "b.txt" : "a.txt");
  SearchCriteria c = pattern("a.*");
  CatalogueSearch search;
  ASSERT_TRUE(search.prepare(c));

  std::vector<CustomFXTreeItem*> whole;
  // A flag that stays false lets run finish and return true.
  const std::atomic<bool> go(false);
  EXPECT_TRUE(search.run(list->getFirstItem(), whole, &go));
  ASSERT_EQ(whole.size(), static_cast<size_t>(files / 2));

  // A flag that is already set stops run early. run returns false, the search is not done, and the
  // matches found so far stay in order as a prefix of the whole result.
  const std::atomic<bool> stop(true);
  std::vector<CustomFXTreeItem*> part;
  EXPECT_FALSE(search.run(list->getFirstItem(), part, &stop));
  EXPECT_FALSE(search.done());
  EXPECT_LT(search.visited(), static_cast<size_t>(files));
  ASSERT_LT(part.size(), whole.size());
  EXPECT_TRUE(std::equal(part.begin(), part.end(), whole.begin())) << "a stopped run keeps the first matches";
  // The walk goes on where it stopped.
  while (!search.step(1000, part)) {
  }
  // The steps continue where run stopped and append the rest, so part ends up equal to whole.
  EXPECT_EQ(part, whole);
}
