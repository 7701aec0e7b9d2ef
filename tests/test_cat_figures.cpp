// vantis-cat treemap, stats and dupes: their words, the entry a --dir path
// names, and the lines stats and dupes print.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cat/CatOutput.h"
#include "cat/cat_visual.h"
#include "catalogue/CatalogueStats.h"
#include "catalogue/DuplicateFinder.h"
#include "catalogue/entry_lookup.h"
#include "gui_harness.h"
#include "shared_icons.h"
#include "test_support.h"
#include "vantis.h"
#include "widgets/CustomFXTreeList.h"

namespace {

struct Words {
  std::vector<std::string> words;
  std::vector<char*> argv;
  // Each argv entry is a writable pointer into the buffer of the matching string in words, so
  // words must not be resized or reassigned once argv is built.
  explicit Words(std::initializer_list<const char*> list) : words(list.begin(), list.end()) {
    for (std::string& w : words) argv.push_back(&w[0]);
  }
  // argc counts only the pushed words; no null pointer is appended after the last one.
  int argc() const { return static_cast<int>(argv.size()); }
};

// What a writer prints, through a CatOutput on a temporary file.
template <class Write>
std::string printed(Write write) {
  // The printed text goes to an anonymous temporary file; the inner scope ends the CatOutput's
  // life before the file is read back.
  FILE* f = std::tmpfile();
  {
    CatOutput out(fileno(f));
    write(out);
    // Flushing before rewinding makes sure every buffered byte has reached the file descriptor, so
    // the read-back sees all of it.
    out.flush();
  }
  std::string text;
  // After writing, the position is at the end, so reading starts only after rewinding to the
  // start.
  std::rewind(f);
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  std::fclose(f);
  return text;
}

class CatFiguresTest : public ::testing::Test {
 protected:
  // The tree list is a child of the shell window, so shell.reset() in TearDown destroys it; the
  // shared icons are deleted only after that.
  void SetUp() override {
    create_shared_icons(test_app());
    shell = std::make_unique<FXMainWindow>(test_app(), "figures");
    list = new CustomFXTreeList(shell.get());
  }
  void TearDown() override {
    shell.reset();
    delete_shared_icons();
  }
  // Like add_file, but it also sets the entry's UTC modification time, which the stats group by
  // year.
  CustomFXTreeItem* file(CustomFXTreeList& in, CustomFXTreeItem* parent, const char* name, FXulong size,
                         FXint mtime) {
    CustomFXTreeItem* item = add_file(in, parent, name, size);
    as_file(item->getData())->utc_mtime = mtime;
    return item;
  }

  std::unique_ptr<FXMainWindow> shell;
  CustomFXTreeList* list = nullptr;
};

}  // namespace

// With no --size, the size is 1280x800. --size and --dir accept a separate value or the =value
// form, anywhere among the words. Each side must be from 1 to 8192, so "1x8192" passes but "0x10"
// and "8193x10" fail. A missing value, an extra positional word, a misspelt or unknown option, and
// a malformed or overflowing size are all refused.
TEST(CatFiguresWords, TreemapTakesFileOutSizeAndDir) {
  struct Case {
    Words words;
    bool ok;
    const char* dir;
    int w, h;
  } cases[] = {
      {Words{"a.vantis", "a.png"}, true, nullptr, 1280, 800},
      {Words{"a.vantis", "a.png", "--size", "640x480"}, true, nullptr, 640, 480},
      {Words{"--size=1x8192", "a.vantis", "a.png"}, true, nullptr, 1, 8192},
      {Words{"a.vantis", "--dir", "Disk/sub dir", "a.png"}, true, "Disk/sub dir", 1280, 800},
      {Words{"a.vantis", "a.png", "--dir=Disk"}, true, "Disk", 1280, 800},
      {Words{"a.vantis"}, false, nullptr, 0, 0},
      {Words{"a.vantis", "a.png", "b.png"}, false, nullptr, 0, 0},
      {Words{"a.vantis", "a.png", "--size"}, false, nullptr, 0, 0},
      {Words{"a.vantis", "a.png", "--dir"}, false, nullptr, 0, 0},
      {Words{"a.vantis", "a.png", "--size", "0x10"}, false, nullptr, 0, 0},
      {Words{"a.vantis", "a.png", "--size", "8193x10"}, false, nullptr, 0, 0},
      {Words{"a.vantis", "a.png", "--size", "10x"}, false, nullptr, 0, 0},
      {Words{"a.vantis", "a.png", "--size", "x10"}, false, nullptr, 0, 0},
      {Words{"a.vantis", "a.png", "--size", "10x10x"}, false, nullptr, 0, 0},
      {Words{"a.vantis", "a.png", "--size", "10*10"}, false, nullptr, 0, 0},
      {Words{"a.vantis", "a.png", "--size", "99999999999999999999x1"}, false, nullptr, 0, 0},
      {Words{"a.vantis", "a.png", "--sizes=10x10"}, false, nullptr, 0, 0},
      {Words{"a.vantis", "a.png", "--bogus"}, false, nullptr, 0, 0},
  };
  for (Case& c : cases) {
    CatMapRequest r;
    const bool ok = cat_map_parse(c.words.argc(), c.words.argv.data(), r);
    std::string said;
    for (const std::string& w : c.words.words) said += w + " ";
    EXPECT_EQ(ok, c.ok) << said;
    // Fields are checked only when both the parse and the case succeeded; an unexpected success
    // shows up only as the ok mismatch.
    if (!ok || !c.ok) continue;
    EXPECT_STREQ(r.file, "a.vantis") << said;
    EXPECT_STREQ(r.out, "a.png") << said;
    // A null dir and an expected null both compare as the empty string.
    EXPECT_EQ(r.dir ? std::string(r.dir) : "", c.dir ? c.dir : "") << said;
    EXPECT_EQ(r.width, c.w) << said;
    EXPECT_EQ(r.height, c.h) << said;
  }
}

// Stats takes exactly one catalogue file and an optional --dir; an option that only the treemap
// knows, such as --size, is refused.
TEST(CatFiguresWords, StatsTakesFileAndDir) {
  struct Case {
    Words words;
    bool ok;
    const char* dir;
  } cases[] = {
      {Words{"a.vantis"}, true, nullptr},
      {Words{"a.vantis", "--dir", "Disk/x"}, true, "Disk/x"},
      {Words{"--dir=Disk", "a.vantis"}, true, "Disk"},
      {Words{}, false, nullptr},
      {Words{"a.vantis", "b.vantis"}, false, nullptr},
      {Words{"a.vantis", "--dir"}, false, nullptr},
      {Words{"a.vantis", "--size", "1x1"}, false, nullptr},
  };
  for (Case& c : cases) {
    const char* file;
    const char* dir;
    const bool ok = cat_stats_parse(c.words.argc(), c.words.argv.data(), file, dir);
    EXPECT_EQ(ok, c.ok) << c.words.words.size();
    if (ok && c.ok) {
      EXPECT_EQ(dir ? std::string(dir) : "", c.dir ? c.dir : "");
    }
  }
}

// Empty components are skipped, so "/Disk/" and "Disk//sub dir" resolve. Each component must equal
// a whole name byte for byte, case included, even for a byte that is not valid UTF-8. "Disk/sub"
// therefore finds nothing, nor does a path that continues below a file. The search covers the
// top-level siblings, so "Other" is found. "" and "/" give null.
TEST_F(CatFiguresTest, PathsNameEntriesByTheirBytes) {
  CustomFXTreeItem* disk = add_dir(*list, nullptr, "Disk");
  CustomFXTreeItem* sub = add_dir(*list, disk, "sub dir");
  CustomFXTreeItem* bad = add_dir(*list, sub, "bad\xff");
  CustomFXTreeItem* f = add_file(*list, bad, "f.txt");
  CustomFXTreeItem* other = add_dir(*list, nullptr, "Other");
  struct Case {
    const char* path;
    CustomFXTreeItem* entry;
  } cases[] = {
      {"Disk", disk},           {"/Disk/", disk},           {"Disk//sub dir", sub},
      {"Disk/sub dir/bad\xff", bad}, {"Disk/sub dir/bad\xff/f.txt", f}, {"Other", other},
      {"disk", nullptr},        {"Disk/sub", nullptr},       {"Disk/sub dir/bad\xff/f.txt/x", nullptr},
      {"", nullptr},            {"/", nullptr},              {"Nothing", nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(find_entry_by_path(list->getFirstItem(), c.path), c.entry) << c.path;
}

// Expected figures: 3 dirs (Disk, a\tb, empty) and 3 files, with 600 bytes from 300+100+200.
// Extensions are lowercased, so x.JPG and y.jpg share "jpg": 500 bytes, and 500/600 gives 83.3.
// README has no extension and forms the empty row at 16.7. An mtime of 0 lands in the empty year
// row. Largest is sorted by size, descending. The tab in "a\tb" is printed as backslash-t.
TEST_F(CatFiguresTest, StatsPrintsOneFigurePerLine) {
  CustomFXTreeItem* disk = add_dir(*list, nullptr, "Disk");
  CustomFXTreeItem* sub = add_dir(*list, disk, "a\tb");
  file(*list, sub, "x.JPG", 300, 1309478400);
  file(*list, sub, "README", 100, 0);
  file(*list, disk, "y.jpg", 200, 1325376000);
  add_dir(*list, disk, "empty");
  CatalogueStats stats;
  stats.count(list->getFirstItem());
  EXPECT_EQ(printed([&](CatOutput& out) { cat_write_stats(stats, out); }),
            "dirs\t3\nfiles\t3\nempty-dirs\t1\nbytes\t600\n"
            "deepest\t3\tDisk/a\\tb/x.JPG\n"
            "ext\tjpg\t2\t500\t83.3\n"
            "ext\t\t1\t100\t16.7\n"
            "year\t2011\t1\t300\n"
            "year\t2012\t1\t200\n"
            "year\t\t1\t100\n"
            "largest\t300\tDisk/a\\tb/x.JPG\n"
            "largest\t200\tDisk/y.jpg\n"
            "largest\t100\tDisk/a\\tb/README\n");
}

// Files are grouped by size and name across both catalogues, and each file line names the
// catalogue it came from. A backslash in a catalogue name is doubled, and a newline in a file name
// is printed as backslash-n. The total's 4010 is 4000+10.
TEST_F(CatFiguresTest, DupesPrintsGroupsWithTheirCatalogues) {
  // Parented to the shell, so it is freed along with the first list.
  CustomFXTreeList* second = new CustomFXTreeList(shell.get());
  CustomFXTreeItem* one = add_dir(*list, nullptr, "One");
  file(*list, one, "song.mp3", 4000, 0);
  file(*list, one, "a\nb", 10, 0);
  file(*list, add_dir(*list, one, "copy"), "a\nb", 10, 0);
  file(*second, add_dir(*second, nullptr, "Two"), "song.mp3", 4000, 0);
  DuplicateFinder finder;
  finder.add(list->getFirstItem());
  finder.add(second->getFirstItem());
  finder.find();
  EXPECT_EQ(printed([&](CatOutput& out) { cat_write_dupes(finder, {"one.vantis", "two\\.vantis"}, out); }),
            "by\tsize+name\n"
            "group\t2\t4000\t4000\n"
            "file\tone.vantis\tOne/song.mp3\n"
            "file\ttwo\\\\.vantis\tTwo/song.mp3\n"
            "group\t2\t10\t10\n"
            "file\tone.vantis\tOne/a\\nb\n"
            "file\tone.vantis\tOne/copy/a\\nb\n"
            "total\t2\t4\t4010\n");
}
