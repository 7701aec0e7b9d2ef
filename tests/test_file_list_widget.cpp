// The file list widget's own sort and bulk append, against the toolkit's
// sortItems on the same rows, without a display.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "catalogue/file_list_sort.h"
#include "gui_harness.h"
#include "vantis.h"
#include "widgets/FileList.h"

namespace {

// Rows of a listed directory in a fixed scrambled order: "..", directories,
// files, with names that share long beginnings, differ only in their last
// byte, are shorter than eight bytes or carry letters with diacritics, and
// with distinct sizes and times.
struct Catalogue {
  vn_link link{nullptr};
  std::deque<vn_dir> dirs;
  std::deque<vn_file> files;
  std::deque<std::string> texts;

  Catalogue() {
    const char* stems[] = {"Šeimos nuotrauka ", "IMG_", "a", "ąžuolas", "Zebra", "dokumentas_2012_", ""};
    for (int i = 0; i < 40; ++i) {
      texts.push_back(std::string(stems[i % 7]) + std::to_string((i * 7919) % 97) + (i % 3 ? " *" : ""));
      dirs.emplace_back();
      dirs.back().name = vn_text(texts.back().c_str());
      dirs.back().size = static_cast<FXulong>((i * 104729) % 100003);
    }
    for (int i = 0; i < 400; ++i) {
      texts.push_back(std::string(stems[i % 7]) + std::to_string((i * 7919) % 1009) + ".jpg");
      files.emplace_back();
      vn_file& f = files.back();
      f.name = vn_text(texts.back().c_str());
      f.size = static_cast<FXulong>((i * 1000003ull) % 1000033);
      f.utc_mtime = (i * 7) % 401 - 200;
      f.utc_ctime = (i * 11) % 409;
      f.utc_atime = -((i * 13) % 419);
    }
  }

  // The rows, as the list takes them over.
  std::vector<FXIconItem*> rows() {
    std::vector<FXIconItem*> out{new FXIconItem("..", nullptr, nullptr, &link)};
    for (vn_dir& d : dirs) out.push_back(new FXIconItem(FXString(d.name.text()) + "\t0\t\t\t", nullptr, nullptr, &d));
    for (vn_file& f : files) out.push_back(new FXIconItem(FXString(f.name.text()) + "\t...", nullptr, nullptr, &f));
    return out;
  }
};

// A sort function that counts how often it finds a pair out of order.
FXIconListSortFunc counted_func = nullptr;
int out_of_order = 0;
FXint counting(const FXIconItem* a, const FXIconItem* b) {
  FXint r = counted_func(a, b);
  if (r > 0) ++out_of_order;
  return r;
}

std::vector<void*> order(const FXIconList& list) {
  std::vector<void*> out;
  for (FXint i = 0; i < list.getNumItems(); ++i) out.push_back(list.getItemData(i));
  return out;
}

}  // namespace

// The keys and the merge sort only speed the sort up: the order is the one
// the toolkit's sort gives with the same function, and with a key the rows
// reach the toolkit's sort in order already, so it moves none. Every key
// here orders the rows fully, so no tie leaves room for another order.
TEST(FileListWidget, SortGivesTheToolkitsOrderForEveryFunction) {
  struct Case {
    const char* what;
    FXIconListSortFunc func;
    FileListSortKey key;
  } cases[] = {
      {"name asc", name_sort_func_asc, name_sort_key_asc},
      {"name desc", name_sort_func_desc, name_sort_key_desc},
      {"size asc", size_sort_func_asc, size_sort_key_asc},
      {"size desc", size_sort_func_desc, size_sort_key_desc},
      {"mtime asc", mtime_sort_func_asc, mtime_sort_key_asc},
      {"mtime desc", mtime_sort_func_desc, mtime_sort_key_desc},
      {"ctime asc", ctime_sort_func_asc, ctime_sort_key_asc},
      {"ctime desc", ctime_sort_func_desc, ctime_sort_key_desc},
      {"atime asc", atime_sort_func_asc, atime_sort_key_asc},
      {"atime desc", atime_sort_func_desc, atime_sort_key_desc},
  };
  Catalogue c;
  for (const Case& k : cases) {
    for (bool with_key : {false, true}) {
      FXMainWindow shell(test_app(), "rows");
      FXIconList toolkit(&shell);
      FileList ours(&shell);
      for (FXIconItem* row : c.rows()) toolkit.appendItem(row);
      ours.append_rows(c.rows());
      toolkit.setSortFunc(k.func);
      toolkit.sortItems();
      counted_func = k.func;
      out_of_order = 0;
      ours.setSortFunc(counting);
      ours.set_sort_key(with_key ? k.key : nullptr);
      ours.sort_rows();
      EXPECT_EQ(order(ours), order(toolkit)) << k.what << (with_key ? " with key" : "");
      if (with_key) {
        EXPECT_EQ(out_of_order, 0) << k.what;
      }
    }
  }
}

TEST(FileListWidget, EqualKeysKeepTheirOrderAndTheMarkedRowsStayTheSame) {
  Catalogue c;
  for (vn_file& f : c.files) f.size = 7;
  FXMainWindow shell(test_app(), "rows");
  FileList list(&shell);
  EXPECT_EQ(list.getCurrentItem(), -1);
  list.append_rows(c.rows());
  EXPECT_EQ(list.getCurrentItem(), 0) << "the first row of an empty list becomes current, as with appendItem";
  const std::vector<void*> before = order(list);
  list.setCurrentItem(300);
  list.setAnchorItem(12);
  void* current = list.getItemData(300);
  void* anchor = list.getItemData(12);

  list.setSortFunc(size_sort_func_desc);
  list.set_sort_key(size_sort_key_desc);
  list.sort_rows();
  std::vector<void*> after = order(list);
  // Files all of one size keep the order they had; the directories move.
  EXPECT_TRUE(std::equal(before.begin() + 41, before.end(), after.begin() + 41));
  EXPECT_NE(after, before);
  EXPECT_EQ(list.getItemData(list.getCurrentItem()), current);
  EXPECT_EQ(list.getItemData(list.getAnchorItem()), anchor);

  // Appending to a list that has rows leaves its current row alone.
  Catalogue more;
  list.append_rows(more.rows());
  EXPECT_EQ(list.getItemData(list.getCurrentItem()), current);
  EXPECT_EQ(list.getNumItems(), 2 * 441);
}
