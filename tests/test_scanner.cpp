// The directory scanner: a fixture tree with every kind of entry checked
// against lstat, faults through a file system put between scanner and disk,
// options, pause and cancel, and a tree 100,000 levels deep; and the
// catalogue compressed while the walk goes on.

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "branding.h"
#include "cat/cat_jobs.h"
#include "catalogue/CatalogueBuilder.h"
#include "catalogue/SegmentCompressor.h"
#include "catalogue/SegmentedSave.h"
#include "catalogue/display_text.h"
#include "gui_harness.h"
#include "scan/DirectoryScanner.h"
#include "scan/SystemFileSystem.h"
#include "test_support.h"
#include "vantis.h"
#include "widgets/CustomFXTreeList.h"

namespace {

// ------------------------------------------------------------ fixtures

std::string make_temp_dir(const char* base = "/tmp") {
  // mkdtemp replaces the six X's in place, so the returned pattern is the created directory's
  // path; on failure the empty string comes back, and each caller asserts it is not empty before
  // going on.
  std::string pattern = std::string(base) + "/vantis-scan-XXXXXX";
  return mkdtemp(&pattern[0]) ? pattern : "";
}

void remove_tree(const std::string& dir) {
  // An empty path means no directory was made, so nothing is removed; otherwise the whole tree
  // goes, including the fixture's odd names, which the shell quoting keeps as one argument.
  if (!dir.empty()) std::system(("rm -rf '" + dir + "'").c_str());
}

void write_file(const std::string& path, const std::string& bytes) {
  // A failing ASSERT in a void helper returns only from this helper, not from the calling test,
  // which then goes on with the file missing or short.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0) << path;
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(fd);
}

// Mode 0755 is reduced by the process umask; the fixture only needs the owner to read and enter
// the directory.
void make_dir(const std::string& path) { ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path; }

// The names of the fixture that are not plain ASCII words.
const std::string NOT_UTF8 = "bad\xff\xfe-name";
// A directory whose name is not valid UTF-8; the walk must enter it, and the file made inside it
// shows that its contents are catalogued too.
const std::string NOT_UTF8_DIR = "dir\x80";
// Names with a newline and a tab test that control characters are shown with the display mark
// while the stored bytes stay unchanged.
const std::string NEWLINE = "new\nline";
const std::string TAB = "tab\there";
const std::string BACKSLASH = "back\\slash";
const std::string LITHUANIAN = "Lietuvių ąčęėįšųūž";

// Every kind of entry the scanner meets on a local disk.
void make_fixture(const std::string& root) {
  // With the top "disk" directory, the directories made here (a, b, c, empty) and NOT_UTF8_DIR
  // give the six directories the first test expects.
  make_dir(root + "/a");
  make_dir(root + "/a/b");
  make_dir(root + "/a/b/c");
  write_file(root + "/a/b/c/deep.txt", "12345");
  make_dir(root + "/a/empty");
  write_file(root + "/a/one", "1");
  write_file(root + "/zero", "");
  // A sparse file: its size, not its blocks, counts.
  int fd = open((root + "/sparse").c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  // 10 * 1024 * 1024 + 3 = 10,485,763 bytes of length and no data written, so st_size is that
  // number while few or no blocks are allocated.
  ASSERT_EQ(ftruncate(fd, 10 * 1024 * 1024 + 3), 0);
  close(fd);
  write_file(root + "/hard1", "hard!!!");
  // Both names share one inode; the scanner lists each as its own 7-byte file, and both count
  // toward the totals.
  ASSERT_EQ(link((root + "/hard1").c_str(), (root + "/hard2").c_str()), 0);
  // lstat gives a symlink the length of its target text as its size: "a" is 1 byte. The scanner
  // must neither follow the link nor walk into "a" a second time.
  ASSERT_EQ(symlink("a", (root + "/link-to-dir").c_str()), 0);
  // The target does not exist, so only lstat succeeds on this entry; its size is the 14 bytes of
  // the target text.
  ASSERT_EQ(symlink("nowhere/at/all", (root + "/dangling").c_str()), 0);
  // A FIFO is catalogued from lstat alone as a file of size 0.
  ASSERT_EQ(mkfifo((root + "/fifo").c_str(), 0644), 0);
  int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::string sock_path = root + "/sock";
  // sun_path is a fixed array that also holds the terminating NUL, so a deep temp path could
  // overflow it; this assertion stops the setup before strcpy.
  ASSERT_LT(sock_path.size(), sizeof addr.sun_path);
  std::strcpy(addr.sun_path, sock_path.c_str());
  // bind creates the socket file in the fixture; closing the descriptor leaves that entry on disk
  // for the scanner to meet.
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  close(sock);
  // Only a privileged process may make a device; without one the rest holds.
  mknod((root + "/null-device").c_str(), S_IFCHR | 0644, makedev(1, 3));
  // Written with its raw bytes; the scanner must store these exact bytes, and find() matches them
  // byte for byte.
  write_file(root + "/" + NOT_UTF8, "xy");
  make_dir(root + "/" + NOT_UTF8_DIR);
  write_file(root + "/" + NOT_UTF8_DIR + "/inside", "abc");
  write_file(root + "/" + NEWLINE, "n");
  write_file(root + "/" + TAB, "t");
  write_file(root + "/" + BACKSLASH, "b");
  write_file(root + "/" + LITHUANIAN, "ąčę");
}

// ------------------------------------------------------------ catalogue

// One entry of a catalogue or of a tree on disk, by its path below the top.
struct Entry {
  // Path of the entry below the top directory, components joined by "/", for example
  // "a/b/c/deep.txt"; the top itself has no Entry.
  std::string path;
  bool dir = false;
  // For a file, its lstat size; for a directory, the sum of all file sizes anywhere below it.
  FXulong size = 0;
  // Times are seconds as 32-bit ints and stay 0 for directories on both sides of the comparison.
  FXint atime = 0;
  FXint mtime = 0;
  // For files this holds the birth time when statx reports one, otherwise the status-change time
  // (see walk_disk).
  FXint ctime = 0;

  bool operator==(const Entry& o) const {
    return path == o.path && dir == o.dir && size == o.size && atime == o.atime && mtime == o.mtime &&
           ctime == o.ctime;
  }
};

// Lets gtest print a readable Entry, and so whole vectors of them, when EXPECT_EQ on two entry
// lists fails.
std::ostream& operator<<(std::ostream& os, const Entry& e) {
  return os << (e.dir ? "d " : "f ") << '"' << e.path << "\" size " << e.size << " times " << e.atime << ' '
            << e.mtime << ' ' << e.ctime;
}

// A scan into a staging tree, as the viewer and vantis-cat make it.
struct Scan {
  // The tree list is made as a child of this window and is not deleted on its own; destroying the
  // holder takes the tree with it.
  std::unique_ptr<FXMainWindow> holder{new FXMainWindow(test_app(), "scan")};
  CustomFXTreeList* tree = new CustomFXTreeList(holder.get());
  ScanResult result;

  // Leaves the tree empty so that run() can be called later, as the deep test does on a small
  // stack.
  Scan() {}
  Scan(const std::string& dir, ScanFileSystem& fs, const ScanOptions& options = ScanOptions()) {
    run(dir, fs, options);
  }
  // Delegates with the one shared SystemFileSystem from system_fs().
  Scan(const std::string& dir, const ScanOptions& options = ScanOptions()) : Scan(dir, system_fs(), options) {}

  void run(const std::string& dir, ScanFileSystem& fs, const ScanOptions& options = ScanOptions()) {
    CatalogueBuilder::Options o;
    // Directory totals are switched on so that the top item's size can be compared with
    // walk_disk's total.
    o.total_sizes = true;
    // The builder and the scanner get the same keep_empty_dirs; the test of empty directories
    // checks both the items and the counts under one setting.
    o.keep_empty_dirs = options.keep_empty_dirs;
    CatalogueBuilder builder(*tree, o);
    DirectoryScanner scanner(fs, options);
    // Overwrites any earlier result, so each call of run() describes only its own scan.
    result = scanner.scan(dir, builder);
  }

  static ScanFileSystem& system_fs() {
    // A function-local static, made on first use and shared by every Scan that passes no file
    // system of its own.
    static SystemFileSystem fs;
    return fs;
  }

  // Every entry in document order; paths start below the top directory.
  std::vector<Entry> entries() const {
    // Walks the items in document order and turns each into an Entry; items that are neither
    // directory nor file keep an empty name and zero fields.
    std::vector<Entry> out;
    std::vector<std::string> names;
    for_each_item(*tree, [&](CustomFXTreeItem* item, int depth) {
      Entry e;
      std::string name;
      if (vn_dir* d = as_dir(item->getData())) {
        e.dir = true;
        e.size = d->size;
        name = d->name.text();
      } else if (vn_file* f = as_file(item->getData())) {
        e.size = f->size;
        e.atime = f->utc_atime;
        e.mtime = f->utc_mtime;
        e.ctime = f->utc_ctime;
        name = f->name.text();
      }
      // names keeps the chain of names from the top to the current item: resizing to the depth
      // drops the previous branch, then this name is pushed. For c at depth 3 that gives [disk, a,
      // b, c] and the path "a/b/c".
      names.resize(static_cast<size_t>(depth));
      names.push_back(name);
      // Depth 0 is the top directory, whose name is checked separately, so it adds no Entry.
      if (depth == 0) return;
      // names[0] is the top and is skipped, so paths begin below it.
      for (size_t i = 1; i < names.size(); ++i) e.path += (i > 1 ? "/" : "") + names[i];
      out.push_back(e);
    });
    return out;
  }

  CustomFXTreeItem* find(const std::string& name) const {
    // The first item in document order whose stored name equals the given bytes wins; later items
    // with the same name, such as the several "empty" directories of later tests, are never
    // returned.
    CustomFXTreeItem* found = nullptr;
    for_each_item(*tree, [&](CustomFXTreeItem* item, int) {
      vn_file* f = as_file(item->getData());
      vn_dir* d = as_dir(item->getData());
      if (!found && name == (f ? f->name.text() : d ? d->name.text() : "")) found = item;
    });
    return found;
  }

  // Assumes the scan started; after a failed start getFirstItem() is null, as the ScanStart test
  // shows.
  vn_dir* top() const { return as_dir(tree->getFirstItem()->getData()); }
};

// The tree on disk as the catalogue must show it, from lstat and statx,
// directories first, then files, each in byte order.
void walk_disk(const std::string& dir, const std::string& prefix, std::vector<Entry>& out, FXulong& total) {
  // Directories and files are kept apart so that they can be listed directories first, as the
  // catalogue orders them.
  std::vector<std::string> dirs, files;
  DIR* d = opendir(dir.c_str());
  ASSERT_NE(d, nullptr) << dir;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    // lstat does not follow symlinks, so a link to a directory is sorted among the files, just as
    // the scanner treats it.
    ASSERT_EQ(lstat((dir + "/" + name).c_str(), &st), 0);
    (S_ISDIR(st.st_mode) ? dirs : files).push_back(name);
  }
  closedir(d);
  // std::sort on std::string compares bytes, so names that are not UTF-8 get a fixed place in the
  // order.
  std::sort(dirs.begin(), dirs.end());
  std::sort(files.begin(), files.end());
  for (const std::string& name : dirs) {
    // An index, not a reference, because the recursive call appends to out and may reallocate it
    // before the size is filled in.
    size_t at = out.size();
    out.push_back(Entry{prefix + name, true});
    FXulong sub = 0;
    walk_disk(dir + "/" + name, prefix + name + "/", out, sub);
    // A directory's size is only the total of its subtree; directories themselves add nothing. For
    // a/b/c holding deep.txt that is 5.
    out[at].size = sub;
    total += sub;
  }
  for (const std::string& name : files) {
    struct stat st;
    ASSERT_EQ(lstat((dir + "/" + name).c_str(), &st), 0);
    struct statx x;
    // STATX_BTIME is requested, but the birth time is used only when stx_mask says the file system
    // supplied it.
    ASSERT_EQ(statx(AT_FDCWD, (dir + "/" + name).c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &x), 0);
    Entry e{prefix + name, false, static_cast<FXulong>(st.st_size)};
    e.atime = static_cast<FXint>(st.st_atime);
    e.mtime = static_cast<FXint>(st.st_mtime);
    // Falls back to st_ctime when there is no birth time, which is what the catalogue's ctime
    // field must then hold too.
    e.ctime = static_cast<FXint>((x.stx_mask & STATX_BTIME) ? x.stx_btime.tv_sec : st.st_ctime);
    out.push_back(e);
    total += e.size;
  }
}

class ScanFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets a fresh temp directory, removed again in TearDown even when an assertion
    // fails.
    dir = make_temp_dir();
    ASSERT_FALSE(dir.empty());
    // The scanned tree is one level down, so the top entry is named "disk" and files the tests
    // write beside it (saved catalogues) never enter a scan.
    root = dir + "/disk";
    make_dir(root);
    make_fixture(root);
  }
  void TearDown() override { remove_tree(dir); }

  std::string dir;
  std::string root;
};

}  // namespace

TEST_F(ScanFixture, EntriesSizesTotalsAndTimesAreThoseOfLstat) {
  std::vector<Entry> disk;
  FXulong total = 0;
  walk_disk(root, "", disk, total);

  Scan scan(root);
  ASSERT_TRUE(scan.result.started);
  EXPECT_FALSE(scan.result.cancelled);
  // gtest evaluates the streamed message only when the expectation fails, so problems[0] is read
  // only when the list is not empty.
  EXPECT_TRUE(scan.result.problems.empty()) << scan.result.problems[0].path;
  EXPECT_EQ(scan.entries(), disk);
  EXPECT_EQ(scan.top()->name.text(), std::string("disk"));
  EXPECT_EQ(scan.top()->size, total);

  // The link is a file of its own size and nothing below it was entered.
  auto size_of = [&](const std::string& name) {
    CustomFXTreeItem* i = scan.find(name);
    // ~0ull marks a name that is missing or is not a file, so such an entry can never match an
    // expected size.
    return i && as_file(i->getData()) ? as_file(i->getData())->size : ~0ull;
  };
  // 1 is the length of the link's target "a"; a followed link would have shown up as a directory
  // with children.
  EXPECT_EQ(size_of("link-to-dir"), 1u);
  EXPECT_EQ(size_of("dangling"), std::strlen("nowhere/at/all"));
  EXPECT_EQ(size_of("fifo"), 0u);
  EXPECT_EQ(size_of("sparse"), 10u * 1024 * 1024 + 3);
  EXPECT_EQ(size_of("hard1"), 7u);
  EXPECT_EQ(size_of("hard2"), 7u);
  // Six directories: disk, a, b, c, empty and the non-UTF-8 one.
  EXPECT_EQ(scan.result.counts.dirs, 6u);
  // disk holds every entry except the top, five of them directories, so the rest are the files.
  EXPECT_EQ(scan.result.counts.files, disk.size() - 5);
  EXPECT_EQ(scan.result.counts.bytes, total);
}

TEST_F(ScanFixture, NamesKeepTheirBytesAndShowReadably) {
  Scan scan(root);
  // Each ill-formed byte shows as one mark, so the two bad bytes of NOT_UTF8 give two marks
  // between "bad" and "-name".
  const std::string mark = display_mark();
  CustomFXTreeItem* bad = scan.find(NOT_UTF8);
  ASSERT_NE(bad, nullptr);
  // The label is the readable form while find() above still matched the raw bytes, so display and
  // storage are separate.
  EXPECT_EQ(std::string(bad->getText().text()), "bad" + mark + mark + "-name");
  CustomFXTreeItem* bad_dir = scan.find(NOT_UTF8_DIR);
  ASSERT_NE(bad_dir, nullptr);
  EXPECT_EQ(std::string(bad_dir->getText().text()), "dir" + mark);
  // A control character would break the label's line or the list row's columns.
  const std::pair<std::string, std::string> shown[] = {
      {NEWLINE, "new" + mark + "line"}, {TAB, "tab" + mark + "here"}, {BACKSLASH, BACKSLASH}, {LITHUANIAN, LITHUANIAN}};
  // The backslash and the valid UTF-8 Lithuanian name must be shown unchanged; only control
  // characters and ill-formed bytes are replaced.
  for (const auto& name : shown) {
    CustomFXTreeItem* item = scan.find(name.first);
    ASSERT_NE(item, nullptr) << name.first;
    EXPECT_EQ(std::string(item->getText().text()), name.second);
  }
}

TEST_F(ScanFixture, SaveLoadSaveIsByteIdentical) {
  Scan scan(root);
  BrandingTexts texts;
  // A non-default branding text that has to survive the round trip as well.
  texts.disk = "Diskas";
  FXString error;
  const std::string first = dir + "/first.vantis", second = dir + "/second.vantis";
  ASSERT_TRUE(cat_save(first.c_str(), *scan.tree, texts, error)) << error.text();

  std::unique_ptr<FXMainWindow> holder(new FXMainWindow(test_app(), "loaded"));
  CustomFXTreeList* loaded = new CustomFXTreeList(holder.get());
  BrandingTexts loaded_texts;
  ASSERT_TRUE(cat_load(test_app(), first.c_str(), *loaded, loaded_texts, error)) << error.text();
  ASSERT_TRUE(cat_save(second.c_str(), *loaded, loaded_texts, error)) << error.text();
  // Equal bytes mean loading restored everything the saver writes, texts included, so the second
  // save comes out the same.
  EXPECT_EQ(read_bytes(first), read_bytes(second));
  // The name attribute is held in Base64, so a name outside UTF-8 keeps its bytes inside the XML
  // text that gunzip returns.
  EXPECT_NE(gunzip(first).find("<file name=\"YmFk//4tbmFtZQ==\""), std::string::npos);
}

TEST_F(ScanFixture, TwoScansOfAnUnchangedTreeAreIdentical) {
  // lstat does not change access times, so a second scan of the same tree must build the same
  // catalogue and save to the same bytes.
  Scan one(root);
  Scan two(root);
  EXPECT_EQ(one.entries(), two.entries());
  FXString error;
  ASSERT_TRUE(cat_save((dir + "/1.vantis").c_str(), *one.tree, BrandingTexts(), error));
  ASSERT_TRUE(cat_save((dir + "/2.vantis").c_str(), *two.tree, BrandingTexts(), error));
  EXPECT_EQ(read_bytes(dir + "/1.vantis"), read_bytes(dir + "/2.vantis"));
}

TEST_F(ScanFixture, EmptyDirectoriesKeptOrLeftOutWithThoseHoldingOnlyThem) {
  // With these, kept has 9 directories and dropped has 5: empty and emptier go, and only-empty
  // goes too because it holds nothing but the empty x, so the difference is 4.
  make_dir(root + "/a/empty/emptier");
  make_dir(root + "/only-empty");
  make_dir(root + "/only-empty/x");
  ScanOptions drop;
  drop.keep_empty_dirs = false;
  Scan kept(root);
  Scan dropped(root, drop);
  for (const char* name : {"empty", "emptier", "only-empty", "x"}) {
    EXPECT_NE(kept.find(name), nullptr) << name;
    EXPECT_EQ(dropped.find(name), nullptr) << name;
  }
  EXPECT_EQ(kept.result.counts.dirs, dropped.result.counts.dirs + 4);
  EXPECT_EQ(kept.result.counts.files, dropped.result.counts.files);
  // c holds deep.txt, so it and its ancestors stay even when empty directories are dropped.
  EXPECT_NE(dropped.find("c"), nullptr);

  // The top directory stays even when there is nothing in it.
  make_dir(dir + "/void");
  // The top is kept even when empty and dropping is on, and it counts as the single directory.
  Scan top(dir + "/void", drop);
  ASSERT_NE(top.tree->getFirstItem(), nullptr);
  EXPECT_EQ(top.result.counts.dirs, 1u);
}

TEST_F(ScanFixture, AFileToLeaveOutIsSkipped) {
  struct stat st;
  ASSERT_EQ(stat((root + "/zero").c_str(), &st), 0);
  ScanOptions options;
  // Entries to leave out are given by their (device, inode) pair; stat is enough here because
  // "zero" is a regular file.
  options.skip.push_back({st.st_dev, st.st_ino});
  Scan scan(root, options);
  EXPECT_EQ(scan.find("zero"), nullptr);
  // Only the listed entry goes; its siblings stay.
  EXPECT_NE(scan.find("one"), nullptr);
}

TEST_F(ScanFixture, AStartingDirectoryGivenAsALinkIsFollowed) {
  ASSERT_EQ(symlink(root.c_str(), (dir + "/via-link").c_str()), 0);
  Scan direct(root);
  // The trailing slash must not change the result: the link given as the start is followed, and
  // its contents are walked as if the real path had been given.
  Scan linked(dir + "/via-link/");
  EXPECT_EQ(linked.entries(), direct.entries());
  // The top is named after the path given, the link's own name, not after its target "disk".
  EXPECT_EQ(linked.top()->name.text(), std::string("via-link"));
}

TEST(ScanStart, AStartThatIsNoDirectoryMakesNoCatalogue) {
  std::string dir = make_temp_dir();
  write_file(dir + "/plain", "x");
  // No fixture here, so the directory is made and removed by the test itself.
  Scan missing(dir + "/missing");
  EXPECT_FALSE(missing.result.started);
  EXPECT_EQ(missing.result.root_error, ENOENT);
  // A start that fails leaves the tree without even a top item.
  EXPECT_EQ(missing.tree->getFirstItem(), nullptr);
  Scan file(dir + "/plain");
  EXPECT_FALSE(file.result.started);
  EXPECT_EQ(file.result.root_error, ENOTDIR);
  remove_tree(dir);
}

TEST(ScanStart, TheTopEntryIsNamedAfterTheLastComponent) {
  char cwd[PATH_MAX];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  // "." and ".." depend on the working directory, so their expected names are taken from top_name
  // of the absolute working directory and of its parent.
  const std::string here = DirectoryScanner::top_name(cwd);
  const std::string parent = DirectoryScanner::top_name(std::string(cwd) + "/..");
  const struct {
    const char* given;
    std::string name;
  } cases[] = {
      {"/", "/"},           {"//", "/"},       {"/media/disk", "disk"}, {"/media/disk/", "disk"},
      {"disk//", "disk"},   {"a/b/c", "c"},    {".", here},             {"./", here},
      {"..", parent},       {"/media/.x", ".x"},
  };
  // Trailing and doubled slashes are dropped, only the last component remains, and the root alone
  // stays "/".
  for (const auto& c : cases) EXPECT_EQ(DirectoryScanner::top_name(c.given), c.name) << c.given;
}

// ------------------------------------------------------------ faults

namespace {

// The real file system with faults put in by entry name, and a hook that
// runs when an entry of a given name is looked at.
class FaultyFileSystem : public SystemFileSystem {
 public:
  // Faults are keyed by the last component of the name, not by its path, so one key matches every
  // entry of that name anywhere in the tree.
  std::map<std::string, int> open_fails;   // open_directory of the name
  std::map<std::string, int> stat_fails;   // stat_entry of the name
  std::map<std::string, int> read_fails;   // read_names of the directory of that name
  // Such a directory reports an inode different from the one its entry had, as if it had been
  // swapped between the listing and the opening.
  std::set<std::string> replaced;          // the directory opened is another one
  std::map<std::string, uint64_t> devices;  // stat_entry reports this device
  std::map<std::string, int64_t> times;    // stat_entry reports this time, all three
  int dotdot_fails = 0;                    // open_directory of ".."
  // Called with each entry's name before any fault is applied, on whatever thread runs the scan.
  std::function<void(const std::string&)> on_stat;

  int open_directory(int at, const char* name, bool follow, int& fd) override {
    // A nonzero dotdot_fails makes every climb through ".." fail, so the scanner has to find its
    // way again from the top.
    if (std::strcmp(name, "..") == 0 && dotdot_fails) return dotdot_fails;
    if (int err = find(open_fails, name)) return err;
    int err = SystemFileSystem::open_directory(at, name, follow, fd);
    // The name is recorded only for a descriptor that really opened, so the per-descriptor faults
    // below can find it.
    if (!err) names_of[fd] = name;
    return err;
  }
  int stat_directory(int fd, ScanStat& st) override {
    int err = SystemFileSystem::stat_directory(fd, st);
    // Flipping the lowest bit always yields another inode number, so the opened directory never
    // matches the entry that was listed.
    if (!err && replaced.count(names_of[fd])) st.ino ^= 1;
    auto dev = devices.find(names_of[fd]);
    // Applied to the opened directory as well as its entry, so both views of it agree on the other
    // device.
    if (!err && dev != devices.end()) st.dev = dev->second;
    return err;
  }
  int read_names(int fd, std::string& names) override {
    if (int err = find(read_fails, names_of[fd])) return err;
    return SystemFileSystem::read_names(fd, names);
  }
  int stat_entry(int at, const char* name, ScanStat& st) override {
    if (on_stat) on_stat(name);
    if (int err = find(stat_fails, name)) return err;
    int err = SystemFileSystem::stat_entry(at, name, st);
    auto dev = devices.find(name);
    if (!err && dev != devices.end()) st.dev = dev->second;
    auto t = times.find(name);
    // All three times are replaced at once, so one out-of-range value can be clamped three times.
    if (!err && t != times.end()) st.atime = st.mtime = st.ctime = t->second;
    return err;
  }
  void close_directory(int fd) override {
    // Forgetting the name on close stops a descriptor number that is later reused from inheriting
    // a fault.
    names_of.erase(fd);
    SystemFileSystem::close_directory(fd);
  }

 private:
  // 0 means no fault, so a map value of 0 has the same effect as a missing key.
  static int find(const std::map<std::string, int>& m, const std::string& name) {
    auto it = m.find(name);
    return it == m.end() ? 0 : it->second;
  }
  std::map<int, std::string> names_of;
};

int open_descriptors() {
  int n = 0;
  // Counts this process's open descriptors, the one opendir itself uses included; every call
  // counts it alike, so before and after can be compared.
  DIR* d = opendir("/proc/self/fd");
  while (dirent* e = readdir(d))
    if (e->d_name[0] != '.') ++n;
  closedir(d);
  return n;
}

}  // namespace

TEST_F(ScanFixture, UnreadableAndVanishingEntriesAreReportedAndTheWalkGoesOn) {
  const struct {
    const char* what;
    std::function<void(FaultyFileSystem&)> fault;
    std::string path;  // the problem reported, below root
    int error;
    const char* gone;  // the entry left out, or null
    const char* empty;  // the directory left empty, or null
  } cases[] = {
      {"directory not readable", [](FaultyFileSystem& f) { f.open_fails["b"] = EACCES; }, "/a/b", EACCES, "c", "b"},
      {"directory vanished", [](FaultyFileSystem& f) { f.open_fails["b"] = ENOENT; }, "/a/b", ENOENT, "b", nullptr},
      {"file vanished", [](FaultyFileSystem& f) { f.stat_fails["one"] = ENOENT; }, "/a/one", ENOENT, "one", nullptr},
      {"file unreadable", [](FaultyFileSystem& f) { f.stat_fails["zero"] = EACCES; }, "/zero", EACCES, "zero",
       nullptr},
      {"read error", [](FaultyFileSystem& f) { f.read_fails["b"] = EIO; }, "/a/b", EIO, "c", "b"},
      {"replaced", [](FaultyFileSystem& f) { f.replaced.insert("c"); }, "/a/b/c", ScanProblem::CHANGED,
       "deep.txt", "c"},
  };
  // Each case gets a fresh file system, so faults from one case never reach the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FaultyFileSystem fs;
    c.fault(fs);
    Scan scan(root, fs);
    ASSERT_TRUE(scan.result.started);
    ASSERT_EQ(scan.result.problems.size(), 1u);
    EXPECT_EQ(scan.result.problems[0].path, root + c.path);
    EXPECT_EQ(scan.result.problems[0].error, c.error);
    // Every problem has a reason text, whatever its error.
    EXPECT_STRNE(scan.result.problems[0].reason(), "");
    if (c.gone) {
      EXPECT_EQ(scan.find(c.gone), nullptr);
    }
    if (c.empty) {
      CustomFXTreeItem* item = scan.find(c.empty);
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(item->getFirst(), nullptr);
    }
    // Everything else is there.
    EXPECT_NE(scan.find(LITHUANIAN), nullptr);
    EXPECT_NE(scan.find("sparse"), nullptr);
  }
}

TEST_F(ScanFixture, OtherFileSystemsAreRecordedButEnteredOnlyWhenAsked) {
  FaultyFileSystem fs;
  struct stat st;
  ASSERT_EQ(stat(root.c_str(), &st), 0);
  // Reporting root's device plus one makes "a" look like a mount point of another file system.
  fs.devices["a"] = st.st_dev + 1;
  Scan stays(root, fs);
  ASSERT_NE(stays.find("a"), nullptr);
  // Without cross_mounts the mount is listed as an empty directory and not reported as a problem.
  EXPECT_EQ(stays.find("a")->getFirst(), nullptr);
  EXPECT_EQ(stays.find("deep.txt"), nullptr);
  EXPECT_TRUE(stays.result.problems.empty());

  ScanOptions cross;
  cross.cross_mounts = true;
  Scan crosses(root, fs, cross);
  EXPECT_NE(crosses.find("deep.txt"), nullptr);
}

TEST_F(ScanFixture, TimesBeyondTheFormatAreClampedAndCounted) {
  FaultyFileSystem fs;
  // 2^40 = 1,099,511,627,776 does not fit in 32 bits and clamps to INT32_MAX; -2^40 clamps to
  // INT32_MIN.
  fs.times["one"] = 1ll << 40;
  fs.times["zero"] = -(1ll << 40);
  // INT32_MAX itself fits, so hard1 is stored unchanged and not counted.
  fs.times["hard1"] = INT32_MAX;
  Scan scan(root, fs);
  auto file = [&](const char* name) { return as_file(scan.find(name)->getData()); };
  EXPECT_EQ(file("one")->utc_mtime, INT32_MAX);
  EXPECT_EQ(file("one")->utc_ctime, INT32_MAX);
  EXPECT_EQ(file("zero")->utc_atime, INT32_MIN);
  EXPECT_EQ(file("hard1")->utc_mtime, INT32_MAX);
  // Six clamps: three times each for "one" and "zero", none for "hard1".
  EXPECT_EQ(scan.result.clamped_times, 6u);
}

TEST_F(ScanFixture, PauseStopsTheWalkUntilResumedAndCancelEndsIt) {
  FaultyFileSystem fs;
  DirectoryScanner* running = nullptr;
  // The hook pauses the scanner from inside the walk, just as it reaches deep.txt, so the pause
  // lands at a known place.
  fs.on_stat = [&](const std::string& name) {
    if (name == "deep.txt") running->pause();
  };
  std::unique_ptr<FXMainWindow> holder(new FXMainWindow(test_app(), "scan"));
  CustomFXTreeList* tree = new CustomFXTreeList(holder.get());
  CatalogueBuilder builder(*tree, CatalogueBuilder::Options());
  DirectoryScanner scanner(fs, ScanOptions());
  // Set before the thread starts, since the hook needs it from the first stat on.
  running = &scanner;
  ScanResult result;
  std::atomic<bool> done{false};
  std::thread walker([&] {
    result = scanner.scan(root, builder);
    done = true;
  });
  // Waits up to 500 × 10 ms = 5 s for the walker to pause itself.
  for (int i = 0; i < 500 && !scanner.is_paused(); ++i) usleep(10000);
  ASSERT_TRUE(scanner.is_paused());
  const ScanCounts before = scanner.counts();
  // 300 ms with unchanged counts and no end show that the pause really holds the walk.
  usleep(300000);
  EXPECT_FALSE(done.load());
  EXPECT_EQ(scanner.counts().dirs, before.dirs);
  EXPECT_EQ(scanner.counts().files, before.files);
  // The current path is the directory being walked, a/b/c, where deep.txt lives.
  EXPECT_EQ(scanner.current_path(), root + "/a/b/c");
  scanner.resume();
  // Joining orders the walker's write of result before the checks that read it.
  walker.join();
  EXPECT_TRUE(done.load());
  EXPECT_FALSE(result.cancelled);
  // After resuming, the walk finishes with all six directories.
  EXPECT_EQ(result.counts.dirs, 6u);

  // Cancelled while paused: it ends at once, with what it had walked.
  FaultyFileSystem fs2;
  std::unique_ptr<FXMainWindow> holder2(new FXMainWindow(test_app(), "scan"));
  CustomFXTreeList* tree2 = new CustomFXTreeList(holder2.get());
  CatalogueBuilder builder2(*tree2, CatalogueBuilder::Options());
  DirectoryScanner scanner2(fs2, ScanOptions());
  fs2.on_stat = [&](const std::string& name) {
    if (name == "deep.txt") scanner2.pause();
  };
  std::thread walker2([&] { result = scanner2.scan(root, builder2); });
  for (int i = 0; i < 500 && !scanner2.is_paused(); ++i) usleep(10000);
  // Cancelling while paused must wake the walker and end the scan, or this join would hang.
  scanner2.cancel();
  walker2.join();
  EXPECT_TRUE(result.cancelled);
  EXPECT_LT(result.counts.dirs, 6u);
  // In byte order "a" sorts before "dir…", so the non-UTF-8 directory was not yet reached when the
  // scan was cancelled in a/b/c and must be missing from the top's children.
  for (CustomFXTreeItem* i = tree2->getFirstItem()->getFirst(); i; i = i->getNext())
    EXPECT_STRNE(as_dir(i->getData()) ? as_dir(i->getData())->name.text() : "", NOT_UTF8_DIR.c_str());
}

TEST_F(ScanFixture, DirectoriesDeeperThanTheOpenWindowAreFoundAgain) {
  // 150 levels: deeper than the directories held open, so the walk back up
  // finds them again, through ".." or, when that fails, from the top.
  std::string deep = root + "/a";
  // Each level adds its own directory plus a "side" directory, so 150 levels add 300 directories
  // to the fixture's six.
  for (int i = 0; i < 150; ++i) {
    deep += "/l" + std::to_string(i);
    make_dir(deep);
    // File sizes i % 7 vary from level to level, so a sum that came out wrong after a climb would
    // change the entries.
    write_file(deep + "/f", std::string(static_cast<size_t>(i % 7), 'x'));
    make_dir(deep + "/side");
  }
  const int descriptors = open_descriptors();
  Scan plain(root);
  FaultyFileSystem no_dotdot;
  no_dotdot.dotdot_fails = EACCES;
  Scan from_top(root, no_dotdot);
  EXPECT_TRUE(plain.result.problems.empty());
  EXPECT_TRUE(from_top.result.problems.empty());
  // Climbing through ".." and climbing from the top must build the same catalogue.
  EXPECT_EQ(plain.entries(), from_top.entries());
  EXPECT_EQ(plain.result.counts.dirs, 6u + 300);
  // An unchanged count shows that each directory the walk opened was closed again.
  EXPECT_EQ(open_descriptors(), descriptors);
}

TEST(ScanDeep, AHundredThousandLevelsOnASmallStack) {
  // A file system in memory makes and removes the chain in seconds, not a minute.
  std::string dir = make_temp_dir("/dev/shm");
  ASSERT_FALSE(dir.empty()) << "no directory could be made in /dev/shm: " << std::strerror(errno);
  const int levels = 100000;
  {
    // The chain is built one level at a time through openat on the previous level's descriptor,
    // because a path to the bottom would be about 200,000 bytes, far beyond PATH_MAX.
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    for (int i = 0; i < levels; ++i) {
      ASSERT_EQ(mkdirat(fd, "d", 0755), 0) << i;
      int next = openat(fd, "d", O_RDONLY | O_DIRECTORY);
      close(fd);
      fd = next;
      ASSERT_GE(fd, 0);
    }
    int file = openat(fd, "bottom", O_WRONLY | O_CREAT, 0644);
    ASSERT_EQ(write(file, "12345", 5), 5);
    close(file);
    close(fd);
  }
  const int descriptors = open_descriptors();
  std::unique_ptr<Scan> scan(new Scan);
  // 256 × 1024 = 262,144 bytes of stack for 100,000 levels is about 2.6 bytes per level, so the
  // walk cannot keep a frame for each level.
  run_on_small_stack([&] { scan->run(dir, Scan::system_fs()); }, 256 * 1024);
  EXPECT_TRUE(scan->result.problems.empty());
  // Every level plus the top: 100,001 directories, and only the one file at the bottom.
  EXPECT_EQ(scan->result.counts.dirs, levels + 1u);
  EXPECT_EQ(scan->result.counts.files, 1u);
  EXPECT_EQ(scan->top()->size, 5u);
  CustomFXTreeItem* item = scan->tree->getFirstItem();
  int depth = 0;
  while (item->getFirst()) {
    item = item->getFirst();
    ++depth;
    // Each directory's total is the bottom file's 5 bytes; the last item reached is that file,
    // which the ternary also compares as 5.
    ASSERT_EQ(as_dir(item->getData()) ? as_dir(item->getData())->size : 5u, 5u);
  }
  // The file sits one level below the deepest directory, so the depth is levels + 1.
  EXPECT_EQ(depth, levels + 1);
  EXPECT_STREQ(as_file(item->getData())->name.text(), "bottom");
  EXPECT_EQ(open_descriptors(), descriptors);
  // The catalogue is freed before the cleanup.
  scan.reset();
  // rm -rf takes minutes over a chain this deep: climb back up through "..",
  // removing on the way.
  int fd = open((dir + "/d").c_str(), O_RDONLY | O_DIRECTORY);
  // Starts at 1 because the first "d" is already open; each step opens the next level through the
  // descriptor before closing the old one.
  for (int i = 1; i < levels; ++i) {
    int next = openat(fd, "d", O_RDONLY | O_DIRECTORY);
    close(fd);
    fd = next;
  }
  ASSERT_EQ(unlinkat(fd, "bottom", 0), 0);
  // After removing the file, each step opens ".." and then removes the child "d" that is now
  // empty, so the chain is taken down from the bottom without any long path.
  for (int i = 0; i < levels; ++i) {
    int up = openat(fd, "..", O_RDONLY | O_DIRECTORY);
    close(fd);
    fd = up;
    ASSERT_EQ(unlinkat(fd, "d", AT_REMOVEDIR), 0) << i;
  }
  close(fd);
  // The top temp directory is empty by now.
  remove_tree(dir);
}

// ------------------------------------------------------------ readable names

TEST(DisplayText, IllFormedSequencesShowAsReplacementMarks) {
  // The UTF-8 bytes of U+FFFD, the replacement character.
  const std::string R = "\xEF\xBF\xBD";
  const struct {
    std::string in;
    bool valid;
    std::string shown;
  } cases[] = {
      {"", true, ""},
      {"plain.txt", true, "plain.txt"},
      {"Lietuvių ąčęėįšųūž €𝄞", true, "Lietuvių ąčęėįšųūž €𝄞"},
      {"a\xff" "b", false, "a" + R + "b"},
      {"\x80", false, R},
      {"\xC0\x80", false, R + R},                 // over-long
      {"\xE0\x80\x80", false, R + R + R},         // over-long
      {"\xED\xA0\x80", false, R + R + R},         // surrogate
      {"\xF4\x90\x80\x80", false, R + R + R + R},  // above U+10FFFF
      {"\xE2\x82", false, R},                     // truncated at the end
      {"\xE2\x82x", false, R + "x"},              // truncated before another
      {"\xF0\x9D\x84", false, R},
      {"x\xC3", false, "x" + R},
      {"\xC3\xA9\xFE\xC3\xA9", false, "\xC3\xA9" + R + "\xC3\xA9"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_valid_utf8(c.in.data(), c.in.size()), c.valid) << c.in;
    FXString out;
    append_readable(out, c.in.data(), c.in.size());
    // The expected and the actual text are compared over the FXString's full length.
    EXPECT_EQ(std::string(out.text(), static_cast<size_t>(out.length())), c.shown) << c.in;
  }
}

// ------------------------------------------------------------ compressed while walking

namespace {

// An unnamed scratch file for the compressor.
int scratch_file() { return open("/tmp", O_TMPFILE | O_RDWR, 0600); }

std::string compress_in_order(SegmentCompressor& compressor, const std::vector<size_t>& order,
                              const std::string& path) {
  // Segments are written in the given order; ids that are left out are not written at all.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // EXPECT is used rather than ASSERT because gtest's fatal assertions only work in functions that
  // return void.
  EXPECT_TRUE(compressor.write(fd, order));
  close(fd);
  // gzip -t checks that the joined segments form a gzip file with no errors before the contents
  // are read back.
  EXPECT_EQ(std::system(("gzip -t '" + path + "'").c_str()), 0);
  return gunzip(path);
}

}  // namespace

TEST(SegmentCompressor, SegmentsCompressedAnyHowJoinInTheOrderGiven) {
  std::string dir = make_temp_dir();
  std::string big;
  for (int i = 0; i < 200000; ++i) big += "<file name=\"" + std::to_string(i * 7919 % 100003) + "\"/>";
  const std::vector<std::string> texts = {"<first>", big, "", "<last/>", std::string(70000, 'x')};
  // The same compression is done once with start() called and once without; the output must be the
  // same either way.
  for (bool worker : {true, false}) {
    int spill = scratch_file();
    ASSERT_GE(spill, 0);
    SegmentCompressor compressor(spill);
    if (worker) {
      ASSERT_TRUE(compressor.start());
    }
    std::vector<size_t> ids;
    for (const std::string& t : texts)
      ids.push_back(compressor.add([t](const SegmentCompressor::Emit& emit) {
        // In uneven pieces, as a document is produced.
        for (size_t at = 0; at < t.size(); at += 4099) emit(t.data() + at, std::min<size_t>(4099, t.size() - at));
      }));
    ASSERT_TRUE(compressor.finish());
    const std::string joined =
        compress_in_order(compressor, {ids[4], ids[0], ids[2], ids[1], ids[3]}, dir + "/joined.gz");
    // Comparing with == in EXPECT_TRUE avoids printing megabytes on failure; only the size is
    // shown.
    EXPECT_TRUE(joined == texts[4] + texts[0] + texts[1] + texts[3]) << joined.size();
    close(spill);
  }
  remove_tree(dir);
}

TEST_F(ScanFixture, TheDocumentWrittenWhileWalkingIsTheSavedOneWhereverItIsCut) {
  // Deep and wide parts, so that directories are cut at several levels.
  std::string deep = root + "/a";
  // Twelve nested levels, each with files of 0, 1 and 2 bytes and an empty directory, so cuts fall
  // at many depths.
  for (int i = 0; i < 12; ++i) {
    deep += "/l" + std::to_string(i);
    make_dir(deep);
    for (int j = 0; j < 3; ++j) write_file(deep + "/f" + std::to_string(j), std::string(static_cast<size_t>(j), 'x'));
    make_dir(deep + "/empty");
  }
  BrandingTexts texts;
  texts.user = "Jonas";
  texts.branding_welcome_message = "Sveiki!";
  for (bool keep_empty : {true, false}) {
    // The cut given to SegmentedSave runs from 1 to 100000; each value must yield the same
    // document.
    for (size_t cut : {1, 2, 3, 5, 16, 100000}) {
      SCOPED_TRACE(std::to_string(cut) + (keep_empty ? " keeping empty directories" : " without empty ones"));
      std::unique_ptr<FXMainWindow> holder(new FXMainWindow(test_app(), "scan"));
      CustomFXTreeList* tree = new CustomFXTreeList(holder.get());
      CatalogueBuilder::Options o;
      o.total_sizes = true;
      o.keep_empty_dirs = keep_empty;
      CatalogueBuilder builder(*tree, o);
      int spill = scratch_file();
      SegmentCompressor compressor(spill);
      ASSERT_TRUE(compressor.start());
      // The scan feeds SegmentedSave, which passes entries to the builder and segments to the
      // compressor, so the tree and the document are made in one walk.
      SegmentedSave segmented(builder, compressor, texts, cut);
      ScanOptions options;
      options.keep_empty_dirs = keep_empty;
      SystemFileSystem fs;
      DirectoryScanner scanner(fs, options);
      ASSERT_TRUE(scanner.scan(root, segmented).started);
      // finish() gives the order in which the segments must be joined.
      const std::vector<size_t> order = segmented.finish();
      ASSERT_TRUE(compressor.finish());
      const std::string written = compress_in_order(compressor, order, dir + "/walked.vantis");
      close(spill);

      FXString error;
      ASSERT_TRUE(cat_save((dir + "/saved.vantis").c_str(), *tree, texts, error));
      const std::string saved = gunzip(dir + "/saved.vantis");
      // The document written during the walk must match cat_save of the finished tree byte for
      // byte.
      EXPECT_TRUE(written == saved) << written.size() << " bytes written, " << saved.size() << " saved";
      // "empty" in Base64.
      EXPECT_EQ(saved.find("\"ZW1wdHk=\"") == std::string::npos, !keep_empty);
    }
  }
}

// A producer that starts again (as a file reader handing over to the
// general parser does) leaves in the document only what came after the
// restart; what was compressed before stays out of it.
TEST_F(ScanFixture, ARestartedDocumentHoldsOnlyWhatCameAfterTheRestart) {
  // Twenty more files give the first walk enough entries to fill several segments at a cut of 3.
  for (int i = 0; i < 20; ++i) write_file(root + "/f" + std::to_string(i), std::string(static_cast<size_t>(i), 'x'));
  BrandingTexts texts;
  texts.user = "Jonas";
  std::unique_ptr<FXMainWindow> holder(new FXMainWindow(test_app(), "scan"));
  CustomFXTreeList* tree = new CustomFXTreeList(holder.get());
  CatalogueBuilder::Options o;
  o.total_sizes = true;
  CatalogueBuilder builder(*tree, o);
  int spill = scratch_file();
  SegmentCompressor compressor(spill);
  ASSERT_TRUE(compressor.start());
  SegmentedSave segmented(builder, compressor, texts, 3);
  SystemFileSystem fs;
  DirectoryScanner scanner(fs, ScanOptions());
  ASSERT_TRUE(scanner.scan(root, segmented).started);
  // restart() clears the tree as well, as the next check shows.
  segmented.restart();
  EXPECT_EQ(tree->getFirstItem(), nullptr);
  DirectoryScanner again(fs, ScanOptions());
  // A second scanner walks the same root into the same SegmentedSave.
  ASSERT_TRUE(again.scan(root, segmented).started);
  const std::vector<size_t> order = segmented.finish();
  ASSERT_TRUE(compressor.finish());
  const std::string written = compress_in_order(compressor, order, dir + "/walked.vantis");
  close(spill);
  FXString error;
  ASSERT_TRUE(cat_save((dir + "/saved.vantis").c_str(), *tree, texts, error));
  // Only the second walk's document may appear; anything compressed before restart() would make it
  // differ from the saved tree.
  EXPECT_TRUE(written == gunzip(dir + "/saved.vantis")) << written.size() << " bytes written";
}
