// What the search window shows of its results, how it orders them, how it
// reads the bounds the user types, and marking a set of results: on a tree
// that is never shown.

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/marking.h"
#include "catalogue/search_input.h"
#include "catalogue/search_results.h"
#include "gui_harness.h"
#include "shared_icons.h"
#include "test_support.h"
#include "unix.h"
#include "vantis.h"
#include "widgets/CustomFXTreeList.h"

namespace {

class SearchResults : public ::testing::Test {
 protected:
  void SetUp() override {
    create_shared_icons(test_app());
    shell = std::make_unique<FXMainWindow>(test_app(), "results");
    list = new CustomFXTreeList(shell.get());
    dirty = false;
    // Disk / docs (commented) / a.txt 300, B.txt 20 (time 2000), ž.txt 20 (time 1000); Disk / c.bin 5
    disk = add_dir(*list, nullptr, "Disk", 345);
    docs = add_dir(*list, disk, "docs", 340, "papers");
    a = file(docs, "a.txt", 300, 3000);
    b = file(docs, "B.txt", 20, 2000);
    z = file(docs, "\xC5\xBE.txt", 20, 1000);
    c = file(disk, "c.bin", 5, 1500);
  }
  void TearDown() override {
    shell.reset();
    delete_shared_icons();
    dirty = false;
  }
  CustomFXTreeItem* file(CustomFXTreeItem* parent, const char* name, FXulong size, FXint mtime) {
    CustomFXTreeItem* item = add_file(*list, parent, name, size);
    as_file(item->getData())->utc_mtime = mtime;
    return item;
  }
  static std::vector<std::string> names(const std::vector<CustomFXTreeItem*>& items) {
    std::vector<std::string> out;
    for (CustomFXTreeItem* i : items) out.push_back(entry_path(i).text());
    return out;
  }

  std::unique_ptr<FXMainWindow> shell;
  CustomFXTreeList* list = nullptr;
  CustomFXTreeItem *disk, *docs, *a, *b, *z, *c;
};

}  // namespace

TEST_F(SearchResults, PathsAreRecordNamesNotLabels) {
  // The commented directory's label is "docs *"; its name is what a path shows.
  ASSERT_EQ(std::string(docs->getText().text()), "docs *");
  EXPECT_EQ(std::string(entry_path(a).text()), "Disk/docs/a.txt");
  EXPECT_EQ(std::string(entry_path(disk).text()), "Disk");
  EXPECT_EQ(std::string(paths_text({a, c}).text()), "Disk/docs/a.txt\nDisk/c.bin");
  EXPECT_EQ(std::string(paths_text({}).text()), "");
}

TEST_F(SearchResults, RowShowsNamePathSizeAndFileTimeOnly) {
  vn_file* f = as_file(a->getData());
  f->size = 1234567;
  EXPECT_EQ(std::string(result_row_text(a).text()),
            "a.txt\tDisk/docs/a.txt\t1,234,567\t" + std::string(str_mtime(*f).text()));
  // A directory has no time; its size is its total.
  EXPECT_EQ(std::string(result_row_text(docs).text()), "docs\tDisk/docs\t340\t");
}

TEST_F(SearchResults, IllFormedNamesAreShownReadably) {
  CustomFXTreeItem* bad = add_file(*list, docs, "x\xFFy", 1);
  const std::string row = result_row_text(bad).text();
  EXPECT_EQ(row.substr(0, row.find('\t')), "x\xEF\xBF\xBDy");
  // The path for the clipboard keeps the bytes as they are.
  EXPECT_EQ(std::string(entry_path(bad).text()), "Disk/docs/x\xFFy");
}

TEST_F(SearchResults, SortsByEachColumnStablyInBothDirections) {
  struct Case {
    ResultKey key;
    bool ascending;
    std::vector<std::string> expected;
  } cases[] = {
      // Byte order: capitals before small letters, "ž" after every ASCII letter.
      {ResultKey::NAME, true, {"Disk/docs/B.txt", "Disk/docs/a.txt", "Disk/c.bin", "Disk/docs", "Disk/docs/\xC5\xBE.txt"}},
      {ResultKey::PATH, true, {"Disk/c.bin", "Disk/docs", "Disk/docs/B.txt", "Disk/docs/a.txt", "Disk/docs/\xC5\xBE.txt"}},
      // Equal sizes (B and ž, 20 bytes) keep the order they came in.
      {ResultKey::SIZE, true, {"Disk/c.bin", "Disk/docs/B.txt", "Disk/docs/\xC5\xBE.txt", "Disk/docs/a.txt", "Disk/docs"}},
      {ResultKey::SIZE, false, {"Disk/docs", "Disk/docs/a.txt", "Disk/docs/B.txt", "Disk/docs/\xC5\xBE.txt", "Disk/c.bin"}},
      // A directory has no time: older than every file.
      {ResultKey::MTIME, true, {"Disk/docs", "Disk/docs/\xC5\xBE.txt", "Disk/c.bin", "Disk/docs/B.txt", "Disk/docs/a.txt"}},
      {ResultKey::MTIME, false, {"Disk/docs/a.txt", "Disk/docs/B.txt", "Disk/c.bin", "Disk/docs/\xC5\xBE.txt", "Disk/docs"}},
  };
  for (const Case& k : cases) {
    std::vector<CustomFXTreeItem*> results = {docs, a, b, z, c};
    sort_results(results, k.key, k.ascending);
    EXPECT_EQ(names(results), k.expected) << static_cast<int>(k.key) << " " << k.ascending;
  }
}

TEST(SearchInput, SizeBounds) {
  struct Case {
    const char* text;
    bool ok;
    FXulong bytes;
  } cases[] = {
      {"0", true, 0},
      {"1536", true, 1536},
      {" 42 ", true, 42},
      {"1,048,576", true, 1048576},
      {"10k", true, 10240},
      {"3M", true, 3145728},
      {"2g", true, 2147483648ULL},
      {"18446744073709551615", true, 18446744073709551615ULL},
      {"18446744073709551616", false, 0},
      {"17179869184G", false, 0},  // 2^34 GiB is 2^64 bytes
      {"", false, 0},
      {"k", false, 0},
      {"-1", false, 0},
      {"1.5M", false, 0},
      {"10 k", false, 0},
      {"10kb", false, 0},
      {",5", false, 0},
      {"5,", false, 0},
      {"1T", false, 0},
  };
  for (const Case& c : cases) {
    FXulong bytes = 7;
    EXPECT_EQ(parse_size_bound(c.text, bytes), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(bytes, c.bytes) << c.text;
    }
  }
}

TEST(SearchInput, DaysAreWholeLocalDays) {
  FXint begins = 0;
  FXint ends = 0;
  ASSERT_TRUE(parse_day("2012-12-24", begins, ends));
  // The day begins at local midnight and ends where the next one begins.
  FXString shown;
  format_date(shown, begins);
  EXPECT_EQ(std::string(shown.text()).substr(12), "00:00:00");
  FXint next_begins = 0;
  FXint next_ends = 0;
  ASSERT_TRUE(parse_day(" 2012-12-25 ", next_begins, next_ends));
  EXPECT_EQ(ends, next_begins);
  EXPECT_EQ(ends - begins, 86400);
  ASSERT_TRUE(parse_day("2024-02-29", begins, ends));
  for (const char* bad : {"2023-02-29", "2012-13-01", "2012-00-10", "2012-04-31", "2012-4-1", "12-04-01",
                          "2012/04/01", "2012-04-01x", "", "2200-01-01", "1800-01-01"}) {
    EXPECT_FALSE(parse_day(bad, begins, ends)) << bad;
  }
}

TEST_F(SearchResults, MarkingASetRecomputesEveryDirectoryAbove) {
  ASSERT_TRUE(set_marks({a, c}, true));
  EXPECT_TRUE(as_file(a->getData())->checked);
  EXPECT_TRUE(as_file(c->getData())->checked);
  EXPECT_EQ(a->getOpenIcon(), check_icon);
  EXPECT_EQ(dir_mark_state(docs), 1);
  EXPECT_EQ(dir_mark_state(disk), 1);
  // A directory passes the mark to every file below it.
  ASSERT_TRUE(set_marks({docs}, true));
  EXPECT_EQ(dir_mark_state(docs), 2);
  EXPECT_EQ(dir_mark_state(disk), 2);
  ASSERT_TRUE(set_marks({b, c}, false));
  EXPECT_FALSE(as_file(b->getData())->checked);
  EXPECT_EQ(dir_mark_state(docs), 1);
  EXPECT_EQ(dir_mark_state(disk), 1);
  ASSERT_TRUE(set_marks({docs}, false));
  EXPECT_EQ(dir_mark_state(disk), 0);
  EXPECT_FALSE(set_marks({}, true));
}
