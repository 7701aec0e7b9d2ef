// Statistics and duplicates of small catalogues, without a display: counts,
// extensions (names without one, hidden names, bytes that are not UTF-8),
// years, the largest files, the deepest path; duplicate groups by size and
// name or by size and checksum, their order, and across catalogues.

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/CatalogueStats.h"
#include "catalogue/DuplicateFinder.h"
#include "catalogue/search_results.h"
#include "gui_harness.h"
#include "shared_icons.h"
#include "test_support.h"
#include "vantis.h"
#include "widgets/CustomFXTreeList.h"

namespace {

// 2011-07-01, 2012-01-01 and 2012-12-31 23:59:59 UTC.
const FXint JULY_2011 = 1309478400;
const FXint NEW_YEAR_2012 = 1325376000;
const FXint LAST_SECOND_2012 = 1356998399;

// Each test gets a fresh main window with one CustomFXTreeList in it. The list has the window as
// its parent and is not deleted by the test itself.
class FiguresTest : public ::testing::Test {
 protected:
  void SetUp() override {
    create_shared_icons(test_app());
    shell = std::make_unique<FXMainWindow>(test_app(), "figures");
    list = new CustomFXTreeList(shell.get());
  }
  void TearDown() override {
    // The window, with the list and its items, is reset before the shared icons it was built with
    // are deleted.
    shell.reset();
    delete_shared_icons();
  }

  // Adds a file and then sets its time, JULY_2011 unless one is given. in puts the file in another
  // list, as the cross-catalogue test does.
  CustomFXTreeItem* file(CustomFXTreeItem* parent, const char* name, FXulong size, FXint mtime = JULY_2011,
                         CustomFXTreeList* in = nullptr) {
    CustomFXTreeItem* item = add_file(in ? *in : *list, parent, name, size);
    as_file(item->getData())->utc_mtime = mtime;
    return item;
  }

  // Disk / Nuotraukos / IMG_1.JPG 300, img_2.jpg 200, Šuo\xff.\xfeJPG 30
  //      / Dokumentai / README 50 (no time), .profile 10, a.tar.gz 1000,
  //                     Tuščias /, deep / deeper / leaf.txt 5
  //      / Kitas /
  void build() {
    // The directory sizes match their files: 300 + 200 + 30 = 530 for Nuotraukos, 50 + 10 + 1000 +
    // 5 = 1065 for Dokumentai, and 530 + 1065 = 1595 for Disk.
    top = add_dir(*list, nullptr, "Disk", 1595);
    photos = add_dir(*list, top, "Nuotraukos", 530);
    file(photos, "IMG_1.JPG", 300);
    file(photos, "img_2.jpg", 200, NEW_YEAR_2012);
    file(photos, "\xc5\xa0uo\xff.\xfeJPG", 30, LAST_SECOND_2012);
    docs = add_dir(*list, top, "Dokumentai", 1065);
    file(docs, "README", 50, 0);
    file(docs, ".profile", 10);
    archive = file(docs, "a.tar.gz", 1000);
    add_dir(*list, docs, "Tuščias");
    CustomFXTreeItem* deep = add_dir(*list, docs, "deep", 5);
    CustomFXTreeItem* deeper = add_dir(*list, deep, "deeper", 5);
    leaf = file(deeper, "leaf.txt", 5);
    add_dir(*list, top, "Kitas");
  }

  std::unique_ptr<FXMainWindow> shell;
  CustomFXTreeList* list = nullptr;
  CustomFXTreeItem *top = nullptr, *photos = nullptr, *docs = nullptr, *archive = nullptr, *leaf = nullptr;
};

// A group with an empty extension prints its year instead. For extension groups that year is 0, so
// names without an extension show as "0".
std::string groups_text(const std::vector<CatalogueStats::Group>& groups) {
  std::string out;
  for (const CatalogueStats::Group& g : groups)
    out += (g.extension.empty() ? std::to_string(g.year) : g.extension) + ":" + std::to_string(g.files) + ":" +
           std::to_string(g.bytes) + " ";
  return out;
}

// Each item's path from the top of its tree, followed by ";".
std::string paths(const std::vector<CustomFXTreeItem*>& items) {
  std::string out;
  for (CustomFXTreeItem* item : items) out += std::string(entry_path(item).text()) + ";";
  return out;
}

std::string groups_text(const DuplicateFinder& finder) {
  std::string out;
  for (const DuplicateFinder::Group& g : finder.groups()) {
    // Printed as size x count = waste, then the catalogue index and path of each member.
    out += std::to_string(g.size) + "x" + std::to_string(g.files.size()) + "=" + std::to_string(g.waste()) + ":";
    for (const DuplicateFinder::Member& m : g.files)
      out += std::to_string(m.catalogue) + "/" + entry_path(m.item).text() + ",";
    out += " ";
  }
  return out;
}

}  // namespace

TEST(UtcYear, CountsFromTheCalendar) {
  // Negative seconds count back from 1970, so -1 falls in 1969. The two ends of a 32-bit int fall
  // in 1901 and 2038.
  struct Case {
    FXlong seconds;
    int year;
  } cases[] = {{0, 1970},           {-1, 1969},         {946684799, 1999},   {946684800, 2000},
               {951782400, 2000},   {JULY_2011, 2011},  {LAST_SECOND_2012, 2012}, {INT_MAX, 2038},
               {INT_MIN, 1901},     {-2208988800, 1900}};
  for (const Case& c : cases) EXPECT_EQ(utc_year(c.seconds), c.year) << c.seconds;
}

TEST_F(FiguresTest, StatisticsCountTheWholeCatalogue) {
  build();
  CatalogueStats stats;
  stats.count(list->getFirstItem());
  // There are seven directories: Disk, Nuotraukos, Dokumentai, Tuščias, deep, deeper and Kitas.
  // Tuščias and Kitas hold nothing, which makes the two empty ones.
  EXPECT_EQ(stats.directories(), 7u);
  EXPECT_EQ(stats.files(), 7u);
  EXPECT_EQ(stats.empty_directories(), 2u);
  EXPECT_EQ(stats.bytes(), 1595u);
  EXPECT_EQ(stats.deepest(), leaf);
  // leaf.txt is at depth 5 when Disk counts as 1: Disk, Dokumentai, deep, deeper, leaf.txt.
  EXPECT_EQ(stats.deepest_depth(), 5);
  // Extensions in any case together; no extension for README and
  // .profile; bytes that are not UTF-8 kept as they are.
  EXPECT_EQ(groups_text(stats.by_extension()), "gz:1:1000 jpg:2:500 0:2:60 \xfejpg:1:30 txt:1:5 ");
  // 2011 holds IMG_1, .profile, a.tar.gz and leaf.txt: 300 + 10 + 1000 + 5 = 1315 bytes. img_2.jpg
  // and the file at LAST_SECOND_2012 make 230. README, with a time of 0, falls under 0 and not
  // under 1970.
  EXPECT_EQ(groups_text(stats.by_year()), "2011:4:1315 2012:2:230 0:1:50 ");
  // The share is a part of all bytes counted: 1000 of 1595.
  EXPECT_DOUBLE_EQ(stats.share(1000), 1000.0 / 1595);
  // The largest come first, at 1000, 300, 200, 50, 30, 10 and 5 bytes.
  EXPECT_EQ(paths(stats.largest()),
            "Disk/Dokumentai/a.tar.gz;Disk/Nuotraukos/IMG_1.JPG;Disk/Nuotraukos/img_2.jpg;Disk/Dokumentai/README;"
            "Disk/Nuotraukos/\xc5\xa0uo\xff.\xfeJPG;Disk/Dokumentai/.profile;Disk/Dokumentai/deep/deeper/leaf.txt;");
}

TEST_F(FiguresTest, StatisticsOfADirectoryCountWhatIsBelowIt) {
  build();
  CatalogueStats stats;
  // Counting from the first item inside Dokumentai covers that item, its siblings and everything
  // below them. That is Tuščias, deep and deeper, four files, and 50 + 10 + 1000 + 5 = 1065 bytes.
  // The depth of leaf.txt is still 5, measured from the top of the tree.
  stats.count(docs->getFirst());
  EXPECT_EQ(stats.directories(), 3u);
  EXPECT_EQ(stats.files(), 4u);
  EXPECT_EQ(stats.empty_directories(), 1u);
  EXPECT_EQ(stats.bytes(), 1065u);
  EXPECT_EQ(stats.deepest(), leaf);
  EXPECT_EQ(stats.deepest_depth(), 5);
  EXPECT_EQ(groups_text(stats.by_extension()), "gz:1:1000 0:2:60 txt:1:5 ");
  // An empty directory, and nothing at all.
  stats.count(list->getFirstItem()->getLast()->getFirst());
  // Kitas, the last top item, has no first child, so count gets null. Nothing of the previous
  // count remains, so each count starts from zero.
  EXPECT_EQ(stats.files() + stats.directories(), 0u);
  EXPECT_EQ(stats.deepest(), nullptr);
  EXPECT_TRUE(stats.by_extension().empty());
  // With no bytes counted, share returns 0 rather than dividing by zero.
  EXPECT_EQ(stats.share(5), 0);
}

TEST_F(FiguresTest, TheHundredLargestKeepTreeOrderAmongEqualSizes) {
  CustomFXTreeItem* d = add_dir(*list, nullptr, "d");
  std::vector<CustomFXTreeItem*> files;
  // 150 files: sizes 1..30 five times each.
  for (int i = 0; i < 150; ++i) files.push_back(file(d, ("f" + std::to_string(i)).c_str(), 1 + i % 30));
  CatalogueStats stats;
  stats.count(list->getFirstItem());
  // Only LARGEST of the 150 files are kept.
  ASSERT_EQ(stats.largest().size(), CatalogueStats::LARGEST);
  // Sizes 30 down to 11 (20 sizes × 5 files); equal sizes in tree order.
  std::vector<CustomFXTreeItem*> expected;
  // Size s belongs to the files whose index i has i % 30 == s - 1. Size 30 therefore gives files
  // 29, 59, 89, 119 and 149.
  for (int size = 30; size >= 11; --size)
    for (int i = size - 1; i < 150; i += 30) expected.push_back(files[static_cast<size_t>(i)]);
  // Twenty sizes of five files each: matching this list also shows that LARGEST is 100.
  EXPECT_EQ(stats.largest(), expected);
}

TEST_F(FiguresTest, DuplicatesByNameAreEqualBytesAndSizeLargestWasteFirst) {
  CustomFXTreeItem* d = add_dir(*list, nullptr, "Disk");
  CustomFXTreeItem* a = add_dir(*list, d, "a");
  CustomFXTreeItem* b = add_dir(*list, d, "b");
  for (CustomFXTreeItem* dir : {a, b}) {
    file(dir, "photo.jpg", 100);
    file(dir, "big.iso", 500);
    file(dir, "pair.bin", 200);
    file(dir, "empty", 0);          // size 0: never a duplicate
    file(dir, "bad\xff\xfe", 7);    // not UTF-8, byte for byte equal
  }
  file(b, "PHOTO.JPG", 100);        // another name
  file(d, "photo.jpg", 100);        // a third copy
  file(d, "big.iso", 501);          // another size
  // Names are compared byte for byte, so PHOTO.JPG stays out of the photo.jpg group, and the
  // 501-byte big.iso differs in size. Waste is size × (copies − 1), so three photos give 100 × 2 =
  // 200.
  DuplicateFinder finder;
  finder.add(list->getFirstItem());
  finder.find();
  EXPECT_EQ(finder.key(), DuplicateFinder::Key::SIZE_AND_NAME);
  // Waste 500, then 200 twice (the larger files first), then 7.
  EXPECT_EQ(groups_text(finder),
            "500x2=500:0/Disk/a/big.iso,0/Disk/b/big.iso, "
            "200x2=200:0/Disk/a/pair.bin,0/Disk/b/pair.bin, "
            "100x3=200:0/Disk/a/photo.jpg,0/Disk/b/photo.jpg,0/Disk/photo.jpg, "
            "7x2=7:0/Disk/a/bad\xff\xfe,0/Disk/b/bad\xff\xfe, ");
  // 500 + 200 + 200 + 7 = 907, over 2 + 2 + 3 + 2 = 9 files.
  EXPECT_EQ(finder.total_waste(), 907u);
  EXPECT_EQ(finder.grouped_files(), 9u);
}

TEST_F(FiguresTest, DuplicatesAcrossCataloguesNameTheirCatalogue) {
  // The second list also has the window as its parent; files reach it through the in argument of
  // file.
  CustomFXTreeList* other = new CustomFXTreeList(shell.get());
  file(add_dir(*list, nullptr, "One"), "song.mp3", 4000, JULY_2011);
  file(add_dir(*other, nullptr, "Two"), "song.mp3", 4000, JULY_2011, other);
  DuplicateFinder finder;
  finder.add(list->getFirstItem());
  finder.add(other->getFirstItem());
  finder.find();
  // The catalogue index follows the order of the add calls: 0 for list, 1 for other.
  EXPECT_EQ(groups_text(finder), "4000x2=4000:0/One/song.mp3,1/Two/song.mp3, ");
  // Nothing at all: no groups, compared by name.
  DuplicateFinder none;
  // A null top adds nothing. With no files at all, the key still reports comparison by name.
  none.add(nullptr);
  none.find();
  EXPECT_TRUE(none.groups().empty());
  EXPECT_EQ(none.key(), DuplicateFinder::Key::SIZE_AND_NAME);
}

TEST_F(FiguresTest, ChecksumsDecideWhenEveryFileHasOne) {
  CustomFXTreeItem* d = add_dir(*list, nullptr, "Disk");
  CustomFXTreeItem* x = file(d, "x.jpg", 100);
  CustomFXTreeItem* renamed = file(d, "copy of x.jpg", 100);
  CustomFXTreeItem* same_name = add_dir(*list, d, "sub");
  CustomFXTreeItem* other = file(same_name, "x.jpg", 100);
  std::map<const vn_file*, unsigned char> sums = {
      {as_file(x->getData()), 1}, {as_file(renamed->getData()), 1}, {as_file(other->getData()), 2}};
  // The checksum source fills every byte with the number kept for the file, and returns false for
  // a file it has no number for.
  auto source = [&](const vn_file& f, FileChecksum& sum) {
    auto found = sums.find(&f);
    if (found == sums.end()) return false;
    std::fill(std::begin(sum.bytes), std::end(sum.bytes), found->second);
    return true;
  };
  DuplicateFinder by_sum(source);
  by_sum.add(list->getFirstItem());
  by_sum.find();
  // Every file has a checksum, so copy of x.jpg groups with x.jpg by content. sub/x.jpg has the
  // same name and size but checksum 2, so it stays out.
  EXPECT_EQ(by_sum.key(), DuplicateFinder::Key::SIZE_AND_CHECKSUM);
  EXPECT_EQ(groups_text(by_sum), "100x2=100:0/Disk/x.jpg,0/Disk/copy of x.jpg, ");

  // One file without a checksum: every file is compared by name.
  file(d, "new.txt", 5);
  DuplicateFinder by_name(source);
  by_name.add(list->getFirstItem());
  by_name.find();
  // new.txt has no checksum, so every file is compared by name, and the two x.jpg files group
  // instead.
  EXPECT_EQ(by_name.key(), DuplicateFinder::Key::SIZE_AND_NAME);
  EXPECT_EQ(groups_text(by_name), "100x2=100:0/Disk/x.jpg,0/Disk/sub/x.jpg, ");

  // The catalogue's own source: no catalogue holds checksums yet.
  DuplicateFinder plain;
  plain.add(list->getFirstItem());
  plain.find();
  // A finder built without a source compares by name.
  EXPECT_EQ(plain.key(), DuplicateFinder::Key::SIZE_AND_NAME);
}
