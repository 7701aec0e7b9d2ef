// The library's search as a user meets it: vantis-cat search finds, line for
// line, what vantis-cat find finds in each catalogue, and the viewer's
// criteria find in the library what they find in a loaded catalogue; and
// processes that refresh and search one library at once never see a lock.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "branding.h"
#include "cat/cat_jobs.h"
#include "catalogue/CatalogueSearch.h"
#include "catalogue/search_results.h"
#include "library/Library.h"
#include "library_fixture.h"
#include "shared_icons.h"
#include "test_support.h"
#include "widgets/CustomFXTreeList.h"

namespace {

// Three catalogues generated from their seeds, in one folder, and a library
// of them.
class LibrarySearch : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      files.push_back(dir / ("disc" + std::to_string(i) + ".vantis"));
      ASSERT_TRUE(write_file(files.back(), fixture_xml(random_entries(100 + i, 1500 + 500 * i)), true));
    }
    library = dir / "library.sqlite3";
    const ProgramRun add = run_program({vantis_cat(), "library", "add", dir.path(), "--library", library, "--quiet"});
    ASSERT_EQ(add.status, 0) << add.err;
  }

  // find's lines for every catalogue in turn, each after the catalogue's
  // path and a tab; the status and messages of the last find.
  ProgramRun finds(const std::vector<std::string>& pattern_and_options, const std::vector<std::string>& which) {
    ProgramRun all;
    for (const std::string& file : which) {
      std::vector<std::string> argv{vantis_cat(), "find", file};
      argv.insert(argv.end(), pattern_and_options.begin(), pattern_and_options.end());
      const ProgramRun one = run_program(argv);
      size_t at = 0;
      while (at < one.out.size()) {
        const size_t end = one.out.find('\n', at);
        all.out += file + "\t" + one.out.substr(at, end - at + 1);
        at = end + 1;
      }
      all.status = one.status;
      all.err = one.err;
    }
    return all;
  }

  TempDir dir;
  std::vector<std::string> files;
  std::string library;
};

}  // namespace

TEST_F(LibrarySearch, FindsLineForLineWhatFindFindsInEachCatalogue) {
  const std::vector<std::vector<std::string>> rows = {
      {"*IMG_44*"},
      {"*img*", "--ignore-case"},
      {"*.jpg"},
      {"*ĄŽUOLAS*", "--ignore-case"},
      {"*šeimos*"},
      {"Ė*", "--all"},
      {"*", "--dirs", "--marked"},
      {"*", "--all", "--commented"},
      {"*a?b*"},
      {"*X*", "--ignore-case", "--all", "--min-size", "1M", "--max-size", "4M"},
      {"*o*", "--newer", "2000-01-01", "--older", "2010-01-01"},
      {"--regex", "^[A-Z]"},
      {"--regex", "ūkis$", "--ignore-case"},
      {"--regex", "(jpg|txt)$"},
      {"--regex", "fo+to.*2011"},
      {"*\t*", "--all"},
      {"*\\\\*", "--all"},
      {"*\\(*", "--all"},
      {"*(*", "--all"},
      {""},
      {"--", "--x*"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row));
    std::vector<std::string> argv{vantis_cat(), "search", "--library", library};
    argv.insert(argv.end(), row.begin(), row.end());
    const ProgramRun search = run_program(argv);
    const ProgramRun find = finds(row, files);
    EXPECT_EQ(search.status, find.status);
    EXPECT_EQ(search.err, find.err);
    EXPECT_EQ(search.out, find.out);
  }
  // The generated names give the table something to find.
  EXPECT_GT(run_program({vantis_cat(), "search", "*img*", "--ignore-case", "--library", library}).out.size(), 1000u);
}

TEST_F(LibrarySearch, CataloguesAndLimitNarrowTheLines) {
  const ProgramRun one =
      run_program({vantis_cat(), "search", "*o*", "--all", "--catalogue", files[1], "--library", library});
  EXPECT_EQ(one.out, finds({"*o*", "--all"}, {files[1]}).out);
  const ProgramRun limited = run_program({vantis_cat(), "search", "*o*", "--limit=7", "--library", library});
  const std::string all = finds({"*o*"}, files).out;
  size_t at = 0;
  for (int i = 0; i < 7; ++i) at = all.find('\n', at) + 1;
  EXPECT_EQ(limited.out, all.substr(0, at));
  const ProgramRun none = run_program({vantis_cat(), "search", "*", "--limit", "0", "--library", library});
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.status, 0);
}

TEST_F(LibrarySearch, BadWordsGiveFindsStatuses) {
  struct Case {
    std::vector<std::string> words;
    int status;
  } cases[] = {
      {{"[a"}, 1},
      {{"", "--regex"}, 1},
      {{"*", "--limit", "x"}, 2},
      {{"*", "--limit"}, 2},
      {{"*", "--catalogue"}, 2},
      {{"*", "--min-size", "ten"}, 2},
      {{"a", "b"}, 2},
      {{}, 2},
      {{"*", "--catalogue", "/no/such.vantis"}, 1},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv{vantis_cat(), "search"};
    argv.insert(argv.end(), c.words.begin(), c.words.end());
    argv.insert(argv.end(), {"--library", library});
    const ProgramRun run = run_program(argv);
    EXPECT_EQ(run.status, c.status) << ::testing::PrintToString(c.words) << run.err;
    EXPECT_NE(run.err, "");
  }
  // The pattern's message is find's.
  EXPECT_EQ(run_program({vantis_cat(), "search", "[a", "--library", library}).err,
            run_program({vantis_cat(), "find", files[0], "[a"}).err);
}

// The viewer's criteria, comments among them, which vantis-cat has no word
// for: the library finds the entries that a search of each loaded catalogue
// finds, in the same order.
TEST_F(LibrarySearch, TheViewersCriteriaFindWhatTheTreeSearchFinds) {
  struct Row {
    const char* pattern;
    PatternType type;
    bool match_case;
    SearchCriteria::Kind kind;
    bool comments;
    bool marked;
  } rows[] = {
      {"*pastaba*", PatternType::MASK, false, SearchCriteria::Kind::BOTH, true, false},
      {"*ėglė*", PatternType::MASK, false, SearchCriteria::Kind::BOTH, true, false},
      {"report", PatternType::REGEX, false, SearchCriteria::Kind::FILES, true, true},
      {"", PatternType::MASK, false, SearchCriteria::Kind::BOTH, false, true},
  };
  // Directory marks are the identity of these icons.
  create_shared_icons(test_app());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.pattern);
    SearchCriteria c;
    c.pattern = row.pattern;
    c.type = row.type;
    c.match_case = row.match_case;
    c.kind = row.kind;
    c.comment_matches = row.comments;
    c.only_marked = row.marked;
    std::vector<std::string> expected;
    for (const std::string& file : files) {
      std::unique_ptr<FXMainWindow> holder(new FXMainWindow(test_app(), "tree"));
      CustomFXTreeList* tree = new CustomFXTreeList(holder.get());
      BrandingTexts texts;
      FXString error;
      ASSERT_TRUE(cat_load(test_app(), file.c_str(), *tree, texts, error)) << error.text();
      CatalogueSearch search;
      ASSERT_TRUE(search.prepare(c));
      std::vector<CustomFXTreeItem*> found;
      search.run(tree->getFirstItem(), found);
      for (CustomFXTreeItem* item : found) expected.push_back(file + ":" + entry_path(item).text());
    }
    EntryMatcher m;
    ASSERT_TRUE(m.prepare(c));
    LibraryQuery q;
    q.matcher = &m;
    struct Paths : LibraryHits {
      std::vector<std::string> all;
      bool found(const LibraryHit& hit) override {
        all.push_back(hit.catalogue->path + ":" + hit.path());
        return true;
      }
    } got;
    Library(library).search(q, got);
    EXPECT_EQ(got.all, expected);
    EXPECT_FALSE(expected.empty());
  }
  delete_shared_icons();
}

// Another program holds the library's write lock while refreshes and a
// search run: the search answers at once from the last committed state, the
// refreshes wait and then finish, and no "database is locked" reaches
// anyone.
TEST_F(LibrarySearch, RefreshesAndASearchAtOnceMeetNoLock) {
  ASSERT_TRUE(write_file(files[0], fixture_xml(random_entries(555, 900)), true));
  struct stat st;
  ASSERT_EQ(stat(files[0].c_str(), &st), 0);
  timespec times[2] = {st.st_atim, st.st_mtim};
  times[1].tv_sec += 10;
  ASSERT_EQ(utimensat(AT_FDCWD, files[0].c_str(), times, 0), 0);

  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(library.c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  StartedProgram first({vantis_cat(), "library", "refresh", "--library", library});
  StartedProgram second({vantis_cat(), "library", "refresh", "--library", library});
  const ProgramRun search = run_program({vantis_cat(), "search", "*", "--all", "--library", library});
  EXPECT_EQ(search.status, 0);
  EXPECT_EQ(search.err, "");
  EXPECT_FALSE(search.out.empty());
  // Neither refresh can have finished while the lock is held.
  EXPECT_TRUE(first.running());
  EXPECT_TRUE(second.running());
  ASSERT_EQ(sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(holder);

  const ProgramRun a = first.wait(), b = second.wait();
  EXPECT_EQ(a.status, 0) << a.err;
  EXPECT_EQ(b.status, 0) << b.err;
  EXPECT_EQ(a.err + b.err, "");
  // One of them indexed the changed catalogue; the other found it done.
  EXPECT_NE((a.out + b.out).find("indexed 1"), std::string::npos) << a.out << b.out;
  const ProgramRun after = run_program({vantis_cat(), "search", "*o*", "--all", "--library", library});
  EXPECT_EQ(after.out, finds({"*o*", "--all"}, files).out);
}
