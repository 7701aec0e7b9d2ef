// The file list's comparison functions applied by the toolkit's own sort,
// on rows built as the list builds them, without a display.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "catalogue/file_list_sort.h"
#include "gui_harness.h"
#include "vantis.h"

namespace {

// A list of rows as the file list holds them: "..", then directories in
// tree order, then files in tree order. Each row's text starts with its
// label, so the tests read the order from the texts.
class Rows {
 public:
  // The list lives in a main window of the test application, which is never shown. Sorting needs
  // no display.
  Rows() : shell(test_app(), "rows"), list(&shell) {}

  // The ".." row carries a vn_link as its data. The tests below expect every sort to keep it
  // first.
  void up() { list.appendItem("..", nullptr, nullptr, &link); }
  // A directory row's text is the label, the size and three empty columns, matching what the
  // directory tests compare against.
  void dir(const char* label, FXulong size = 0) {
    dirs.emplace_back();
    vn_dir& d = dirs.back();
    d.name = keep(label);
    d.size = size;
    list.appendItem(FXString(label) + "\t" + std::to_string(size).c_str() + "\t\t\t", nullptr,
                    nullptr, &d);
  }
  // A file row's text holds only the name plus "\t...". Sizes and times exist only in the vn_file
  // record, so any sort other than by name has to read the record.
  void file(const char* name, FXulong size = 0, FXint mtime = 0, FXint ctime = 0, FXint atime = 0) {
    files.emplace_back();
    vn_file& f = files.back();
    f.name = keep(name);
    f.size = size;
    f.utc_mtime = mtime;
    f.utc_ctime = ctime;
    f.utc_atime = atime;
    list.appendItem(FXString(name) + "\t...", nullptr, nullptr, &f);
  }

  // Applies the given function through the toolkit's own sortItems, then reports the first
  // tab-separated column of each row in its new order.
  std::vector<std::string> sorted(FXIconListSortFunc func) {
    list.setSortFunc(func);
    list.sortItems();
    std::vector<std::string> out;
    for (FXint i = 0; i < list.getNumItems(); ++i) {
      FXString text = list.getItemText(i);
      out.push_back(text.section('\t', 0).text());
    }
    return out;
  }

 private:
  // The name handed to a record is built from a string stored in texts, whose elements a deque
  // does not move as more are added.
  vn_text keep(const char* text) {
    texts.emplace_back(text);
    return vn_text(texts.back().c_str());
  }

  FXMainWindow shell;
  FXIconList list;
  vn_link link{nullptr};
  // Deques: rows point at records that must not move.
  std::deque<vn_dir> dirs;
  std::deque<vn_file> files;
  std::deque<std::string> texts;
};

using Order = std::vector<std::string>;

}  // namespace

TEST(FileListSort, ByteWiseComparisonGivesTheDifferenceOfTheFirstDifferingBytes) {
  EXPECT_EQ(byte_compare("a", "a"), 0);
  // 'B' is 66 and 'a' is 97, so the result is -31.
  EXPECT_EQ(byte_compare("B", "a"), 'B' - 'a');
  // "ab" is compared against the terminator of "a", so the result is 'b' - 0.
  EXPECT_EQ(byte_compare("ab", "a"), 'b');
  EXPECT_EQ(byte_compare("a", "ab"), -'b');
  EXPECT_EQ(byte_compare("", ""), 0);
  // Bytes are unsigned: a UTF-8 letter sorts after every ASCII one.
  EXPECT_GT(byte_compare("Š", "z"), 0);
  EXPECT_LT(byte_compare("~", "ą"), 0);
}

TEST(FileListSort, NamesAreCaseSensitiveBytesInEitherDirection) {
  Rows rows;
  rows.file("b");
  rows.file("B");
  rows.file("a");
  rows.file("ąžuolas");
  rows.file("zebra");
  rows.file("a.txt");
  // 'B' (66) sorts before 'a' (97). "a" comes before "a.txt" because it is a prefix. "ąžuolas" is
  // last because its first byte is above ASCII.
  EXPECT_EQ(rows.sorted(name_sort_func_asc), (Order{"B", "a", "a.txt", "b", "zebra", "ąžuolas"}));
  EXPECT_EQ(rows.sorted(name_sort_func_desc), (Order{"ąžuolas", "zebra", "b", "a.txt", "a", "B"}));
}

TEST(FileListSort, DirectoriesSortByTheirRowTextsLabelFirst) {
  Rows rows;
  rows.up();
  rows.dir("docs *", 1);
  rows.dir("docs", 9);
  rows.dir("doc", 5);
  rows.dir("Docs", 3);
  rows.file("a");
  // Directories compare by row text, so "docs" precedes "docs *" as its prefix. Descending
  // reverses only the directories, while ".." stays first and the file "a" stays last.
  EXPECT_EQ(rows.sorted(name_sort_func_asc), (Order{"..", "Docs", "doc", "docs", "docs *", "a"}));
  EXPECT_EQ(rows.sorted(name_sort_func_desc), (Order{"..", "docs *", "docs", "doc", "Docs", "a"}));
}

TEST(FileListSort, SizesSortWithinEachKindAndDirectoriesStayBeforeFiles) {
  Rows rows;
  rows.up();
  rows.dir("five", 5);
  rows.dir("one", 1);
  rows.file("ten", 10);
  rows.file("two", 2);
  rows.file("three hundred", 300);
  // Directories sort only among themselves (1, 5) and files only among themselves (2, 10, 300).
  // Descending reverses each group in place.
  EXPECT_EQ(rows.sorted(size_sort_func_asc), (Order{"..", "one", "five", "two", "ten", "three hundred"}));
  EXPECT_EQ(rows.sorted(size_sort_func_desc), (Order{"..", "five", "one", "three hundred", "ten", "two"}));
}

TEST(FileListSort, SizesCompareUnsigned) {
  Rows rows;
  // 2^64 - 1 read as signed would be -1 and sort first. It sorts last, and 1 << 40 checks values
  // beyond 32 bits.
  rows.file("huge", 18446744073709551615ull);
  rows.file("small", 1);
  rows.file("big", 1ull << 40);
  EXPECT_EQ(rows.sorted(size_sort_func_asc), (Order{"small", "big", "huge"}));
}

TEST(FileListSort, TimeSortsOrderFilesByTheirTimeAndKeepDirectoriesInTreeOrder) {
  struct Case {
    const char* what;
    FXIconListSortFunc func;
    Order order;
  } cases[] = {
      {"mtime asc", mtime_sort_func_asc, {"..", "z", "a", "m", "old", "mid", "new"}},
      {"mtime desc", mtime_sort_func_desc, {"..", "z", "a", "m", "new", "mid", "old"}},
      {"ctime asc", ctime_sort_func_asc, {"..", "z", "a", "m", "mid", "new", "old"}},
      {"ctime desc", ctime_sort_func_desc, {"..", "z", "a", "m", "old", "new", "mid"}},
      {"atime asc", atime_sort_func_asc, {"..", "z", "a", "m", "new", "old", "mid"}},
      {"atime desc", atime_sort_func_desc, {"..", "z", "a", "m", "mid", "old", "new"}},
  };
  for (const Case& c : cases) {
    Rows rows;
    rows.up();
    rows.dir("z", 1);
    rows.dir("a", 3);
    rows.dir("m", 2);
    // Times are signed: before 1970 sorts first.
    rows.file("new", 0, 1300000000, 0, -5);
    rows.file("old", 0, -100, 1400000000, 7);
    rows.file("mid", 0, 1000, -3, 1000);
    EXPECT_EQ(rows.sorted(c.func), c.order) << c.what;
  }
}

// Whatever the function, no row crosses into another kind's group, also
// with many rows, when the toolkit's sort compares rows far apart.
TEST(FileListSort, KindGroupsNeverMix) {
  // All ten comparison functions, each in both directions.
  const FXIconListSortFunc funcs[] = {name_sort_func_asc,  name_sort_func_desc,  size_sort_func_asc,
                                      size_sort_func_desc, mtime_sort_func_asc,  mtime_sort_func_desc,
                                      ctime_sort_func_asc, ctime_sort_func_desc, atime_sort_func_asc,
                                      atime_sort_func_desc};
  for (FXIconListSortFunc func : funcs) {
    Rows rows;
    rows.up();
    std::vector<std::string> names;
    // 7919 and 1000 share no factor, so the 300 names are distinct. Sizes and times repeat often,
    // which leaves many ties for the sort.
    for (int i = 0; i < 300; ++i) names.push_back(std::to_string((i * 7919) % 1000));
    for (int i = 0; i < 40; ++i) rows.dir(("d" + names[i]).c_str(), static_cast<FXulong>(i * 37 % 11));
    for (int i = 0; i < 300; ++i)
      rows.file(("f" + names[i]).c_str(), static_cast<FXulong>(i * 13 % 17), i * 31 % 23, i % 5, -i);
    Order order = rows.sorted(func);
    // 1 up row + 40 directories + 300 files = 341.
    ASSERT_EQ(order.size(), 341u);
    EXPECT_EQ(order[0], "..");
    // Directory names start with 'd' and file names with 'f', so the first byte shows each row's
    // group.
    for (size_t i = 1; i <= 40; ++i) EXPECT_EQ(order[i][0], 'd') << i;
    for (size_t i = 41; i < order.size(); ++i) EXPECT_EQ(order[i][0], 'f') << i;
  }
}
