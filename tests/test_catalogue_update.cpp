// Updating a catalogue from its folder and verifying a folder against its
// catalogue, as vantis-cat does them (cat_update, cat_verify) on real
// folders: comments and marks carried over by path and along moves, the
// comments of vanished entries kept, checksums reused or taken anew, what
// cannot be read kept as it was, another file system asked about, and a
// stopped update leaving the catalogue as it was; a byte flipped behind an
// unchanged time found.

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "cat/cat_jobs.h"
#include "cat/cat_update.h"
#include "cat/cat_verify.h"
#include "catalogue/read_catalogue_table.h"
#include "gui_harness.h"
#include "i18n/i18n.h"
#include "scan/SystemFileSystem.h"
#include "scan/file_checksum.h"
#include "test_support.h"
#include "widgets/CustomFXTreeList.h"

namespace {

// ------------------------------------------------------------ fixtures

void write_file(const std::string& path, const std::string& bytes) {
  // Opens with O_TRUNC, so writing over an existing file replaces all of its bytes. A failed
  // ASSERT here leaves only this helper; the calling test goes on running.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0) << path;
  // The whole string must go out in one write call; a short write fails the assertion just as an
  // error does.
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(fd);
}

// A directory that already exists fails here, so each fixture path must be fresh.
void make_dir(const std::string& path) { ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path; }

// Lists a directory's names without "." and "..", sorted, so a test can compare its whole contents
// with an exact vector, such as an output folder holding nothing but the catalogue. A directory
// that cannot be opened gives an empty list.
std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = opendir(dir.c_str());
  // readdir is called only on a handle that opened; a null handle ends the loop at once.
  while (dirent* e = d ? readdir(d) : nullptr)
    if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..")) names.push_back(e->d_name);
  if (d) closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

// The real file system with entries made unreadable by name, and a gate:
// reading the names of the directory called gate_name waits until the test
// opens the gate, after telling it that the walk got there.
class FaultyFileSystem : public SystemFileSystem {
 public:
  // Directory name to the errno that open_directory returns in place of opening it. The match is
  // on the bare name passed in, so every directory of that name fails, at any depth.
  std::map<std::string, int> open_fails;
  // Entry name to the errno that stat_entry returns in place of asking the real file system; like
  // open_fails, it matches the bare name at any depth.
  std::map<std::string, int> stat_fails;
  // Empty means no gate, and every read_names call passes straight through.
  std::string gate_name;

  // A listed name fails with its errno before the real file system is touched. Otherwise the new
  // descriptor is tied to its name, so read_names can tell when it is reading the gated directory.
  int open_directory(int at, const char* name, bool follow, int& fd) override {
    auto it = open_fails.find(name);
    if (it != open_fails.end()) return it->second;
    const int err = SystemFileSystem::open_directory(at, name, follow, fd);
    // Only successful opens are recorded. close_directory drops the entry, so a descriptor number
    // reused later does not carry an old name.
    if (!err) names_of[fd] = name;
    return err;
  }
  int read_names(int fd, std::string& names) override {
    // An unrecorded descriptor maps to an empty name here, which never equals a non-empty
    // gate_name.
    if (!gate_name.empty() && names_of[fd] == gate_name) {
      std::unique_lock<std::mutex> lock(mutex);
      // reached is set and announced before the wait, so a thread polling gate_reached sees the
      // walk standing here.
      reached = true;
      changed.notify_all();
      // The predicate makes the wait end only once open is set, whether open_gate ran before or
      // after this point. Spurious wakeups do not count.
      changed.wait(lock, [this] { return open; });
    }
    return SystemFileSystem::read_names(fd, names);
  }
  int stat_entry(int at, const char* name, ScanStat& st) override {
    auto it = stat_fails.find(name);
    if (it != stat_fails.end()) return it->second;
    return SystemFileSystem::stat_entry(at, name, st);
  }
  void close_directory(int fd) override {
    names_of.erase(fd);
    SystemFileSystem::close_directory(fd);
  }

  // Polled from the stop callback; it takes the mutex because the walk sets reached on another
  // path.
  bool gate_reached() {
    std::lock_guard<std::mutex> lock(mutex);
    return reached;
  }
  // open only ever turns true, so after this every later read of the gated directory passes
  // without waiting.
  void open_gate() {
    std::lock_guard<std::mutex> lock(mutex);
    open = true;
    changed.notify_all();
  }

 private:
  std::map<int, std::string> names_of;
  std::mutex mutex;
  std::condition_variable changed;
  bool reached = false;
  bool open = false;
};

// A catalogue's entries by path, as a reader sees them.
struct Entry {
  // Entries are flattened from the table so that tests can compare fields by path and need not
  // keep the table alive.
  bool dir = false;
  std::string comment;
  bool checked = false;
  // Hex text of the stored checksum; stays empty when the table holds none for the entry.
  std::string checksum;
  uint64_t size = 0;
};

struct Catalogue {
  std::map<std::string, Entry> entries;
  BrandingTexts texts;
};

// Reads a saved catalogue the way a reader does, keyed by slash-joined path from the top, with its
// texts. A read failure is recorded as a test failure, but the function still returns whatever the
// table holds.
Catalogue read(const std::string& path) {
  Catalogue c;
  EntryTable t;
  EXPECT_EQ(read_catalogue_table(path.c_str(), t, c.texts), ReadFailure::none) << path;
  for (uint32_t i = 0; i < t.size(); ++i) {
    Entry e;
    e.dir = t[i].dir;
    e.comment = t.comment_str(i);
    e.checked = t[i].checked;
    e.size = t[i].size;
    if (t.checksum(i)) {
      // Two hex digits per checksum byte, plus the terminator.
      char hex[2 * CHECKSUM_BYTES + 1];
      format_checksum(hex, t.checksum(i));
      e.checksum = hex;
    }
    c.entries[t.path(i)] = e;
  }
  return c;
}

// Loads a catalogue, lets edit change its tree and texts, and saves it back.
void rewrite(const std::string& path, const std::function<void(CustomFXTreeList&, BrandingTexts&)>& edit) {
  // The tree is made as a child of the window that holder owns, and is never deleted on its own.
  std::unique_ptr<FXMainWindow> holder(new FXMainWindow(test_app(), "edit"));
  CustomFXTreeList* tree = new CustomFXTreeList(holder.get());
  BrandingTexts texts;
  FXString error;
  // If the load fails, the test stops here, before edit runs on a tree that may be partial and
  // before anything is saved.
  ASSERT_TRUE(cat_load(test_app(), path.c_str(), *tree, texts, error)) << error.text();
  edit(*tree, texts);
  ASSERT_TRUE(cat_save(path.c_str(), *tree, texts, error)) << error.text();
}

// The record at a path of names from the top ("disk/a/x").
void* record_at(CustomFXTreeList& tree, const std::string& path) {
  CustomFXTreeItem* item = tree.getFirstItem();
  size_t from = 0;
  for (;;) {
    const size_t slash = path.find('/', from);
    // The name runs from the current offset up to the next slash, or to the end for the last name.
    const std::string name = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
    while (item) {
      vn_text* n;
      vn_text* c;
      if (record_texts(item->getData(), n, c) && name == n->text()) break;
      item = item->getNext();
    }
    // Returns at the last name or at the first name with no match, whichever comes first.
    if (!item || slash == std::string::npos) return item ? item->getData() : nullptr;
    item = item->getFirst();
    from = slash + 1;
  }
}

// mark defaults to false, so a call without it clears a file's mark. For directories as_file gives
// null and the mark is not touched.
void set_user_data(CustomFXTreeList& tree, const std::string& path, const char* comment, bool mark = false) {
  void* record = record_at(tree, path);
  ASSERT_NE(record, nullptr) << path;
  vn_text* name;
  vn_text* text;
  ASSERT_TRUE(record_texts(record, name, text));
  *text = tree.get_store().text(comment);
  if (vn_file* f = as_file(record)) f->checked = mark;
}

class UpdateTest : public ::testing::Test {
 protected:
  // Each test gets a fresh temporary tree: a/keep.txt, a/moving.bin, gone.txt and d/inside.txt.
  // The catalogue goes in a separate out folder, so the walk of disk never meets it, and
  // names_in(out) shows any file left behind.
  void SetUp() override {
    // mkdtemp fills in the X's of pattern in place.
    char pattern[] = "/tmp/vantis-update-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    work = pattern;
    disk = work + "/disk";
    catalogue = work + "/out/disk.vantis";
    make_dir(work + "/out");
    make_dir(disk);
    make_dir(disk + "/a");
    make_dir(disk + "/d");
    write_file(disk + "/a/keep.txt", "kept in place");
    write_file(disk + "/a/moving.bin", "a file of a size of its own, 38 bytes");
    write_file(disk + "/gone.txt", "to be deleted");
    write_file(disk + "/d/inside.txt", "in d");
  }
  void TearDown() override { std::system(("rm -rf '" + work + "'").c_str()); }

  // Makes the first catalogue with known texts, so updates can be checked for carrying them over.
  // checksums chooses whether file sums are stored from the start.
  void scan(bool checksums = false) {
    CatScanRequest r;
    r.dir = disk;
    r.out = catalogue.c_str();
    r.texts.user = "Jonas";
    r.texts.disk = "Diskas";
    r.texts.comments = "Pirmas diskas";
    r.checksums = checksums;
    r.places = no_devices();
    ASSERT_TRUE(cat_scan(test_app(), r, nullptr, nullptr).written);
  }

  // Turns off reading device information, so these scans do not depend on the machine's mounts.
  // The other-file-system test supplies places of its own instead.
  static SourceProbe::Places no_devices() {
    SourceProbe::Places p;
    p.read_devices = false;
    return p;
  }

  // Fills in the catalogue path and turns device reading off on any request, so callers set only
  // what a test is about. stop is passed on to cat_update as given.
  CatUpdateOutcome update(CatUpdateRequest r = CatUpdateRequest(), std::function<bool()> stop = nullptr) {
    r.catalogue = catalogue.c_str();
    r.places.read_devices = false;
    return cat_update(test_app(), r, nullptr, stop);
  }

  std::string work;
  std::string disk;
  std::string catalogue;
};

}  // namespace

// ------------------------------------------------------------ update

TEST_F(UpdateTest, CommentsAndMarksGoAlongByPathAndAlongMovesAndVanishedCommentsAreKept) {
  scan();
  rewrite(catalogue, [](CustomFXTreeList& tree, BrandingTexts&) {
    set_user_data(tree, "disk/a/keep.txt", "stays", true);
    set_user_data(tree, "disk/a/moving.bin", "travels", true);
    set_user_data(tree, "disk/gone.txt", "was here");
    set_user_data(tree, "disk/d", "a folder's note");
  });
  const Catalogue before = read(catalogue);
  // Every change to the folder happens after the comments are saved, so the update has to match
  // them on its own.
  make_dir(disk + "/b");
  ASSERT_EQ(rename((disk + "/a/moving.bin").c_str(), (disk + "/b/moved.bin").c_str()), 0);
  ASSERT_EQ(unlink((disk + "/gone.txt").c_str()), 0);
  write_file(disk + "/new.txt", "fresh");

  CatUpdateOutcome outcome = update();
  ASSERT_TRUE(outcome.error.empty()) << outcome.error.text();
  ASSERT_TRUE(outcome.scan.written);
  // The move's comment and mark were not known while the walk went on.
  EXPECT_TRUE(outcome.scan.rewritten);

  const Catalogue after = read(catalogue);
  EXPECT_EQ(after.entries.at("disk/a/keep.txt").comment, "stays");
  EXPECT_TRUE(after.entries.at("disk/a/keep.txt").checked);
  EXPECT_EQ(after.entries.at("disk/b/moved.bin").comment, "travels");
  EXPECT_TRUE(after.entries.at("disk/b/moved.bin").checked);
  EXPECT_EQ(after.entries.at("disk/d").comment, "a folder's note");
  // gone.txt is dropped from the entries, but its comment survives in the vanished list and in the
  // catalogue's comments text.
  EXPECT_EQ(after.entries.count("disk/gone.txt"), 0u);
  EXPECT_EQ(after.entries.count("disk/new.txt"), 1u);

  ASSERT_EQ(outcome.update->vanished().size(), 1u);
  EXPECT_EQ(outcome.update->vanished()[0].path, "disk/gone.txt");
  EXPECT_EQ(outcome.update->vanished()[0].comment, "was here");
  const std::string comments = after.texts.comments.text();
  // The original disk comment stays first, followed by a blank line and then the vanished entries.
  // Only the first twenty characters of message 311 are sought, and each vanished entry follows as
  // a "path: comment" line.
  EXPECT_EQ(comments.find("Pirmas diskas\n\n"), 0u) << comments;
  EXPECT_NE(comments.find(std::string(getstring(311)).substr(0, 20)), std::string::npos) << comments;
  EXPECT_NE(comments.find("\ndisk/gone.txt: was here"), std::string::npos) << comments;
  EXPECT_STREQ(after.texts.user.text(), "Jonas");
  EXPECT_STREQ(after.texts.disk.text(), "Diskas");
  EXPECT_TRUE(after.texts.source.known);
  // The recorded scan time may not go back: an update records its own scan.
  EXPECT_GE(after.texts.source.scan_time, before.texts.source.scan_time);

  const CatalogueDiff::Counts& counts = outcome.update->diff().counts();
  // moved.bin counts as one move, not as one removal plus one addition.
  EXPECT_EQ(counts.added, 2u);  // b and new.txt
  EXPECT_EQ(counts.removed, 1u);
  EXPECT_EQ(counts.moved, 1u);
}

TEST_F(UpdateTest, AnUnchangedFolderIsWrittenWhileItIsWalkedAndSavesBackIdentically) {
  // With checksums stored and only a comment and mark changed before the update, the folder is as
  // the catalogue recorded it.
  scan(true);
  rewrite(catalogue, [](CustomFXTreeList& tree, BrandingTexts&) { set_user_data(tree, "disk/a/keep.txt", "x", true); });
  const Catalogue before = read(catalogue);
  CatUpdateOutcome outcome = update();
  ASSERT_TRUE(outcome.scan.written);
  // Nothing learnt during the walk differed from what was streamed, so no second write was needed.
  EXPECT_FALSE(outcome.scan.rewritten);
  EXPECT_TRUE(outcome.update->diff().equal());
  EXPECT_TRUE(outcome.update->vanished().empty());
  const Catalogue after = read(catalogue);
  ASSERT_EQ(after.entries.size(), before.entries.size());
  // Every entry keeps its comment, mark and checksum. Nothing is read anew, so the stored sums are
  // kept as they were.
  for (const auto& e : before.entries) {
    const Entry& a = after.entries.at(e.first);
    EXPECT_EQ(a.comment, e.second.comment) << e.first;
    EXPECT_EQ(a.checked, e.second.checked) << e.first;
    EXPECT_EQ(a.checksum, e.second.checksum) << e.first;
  }
  // What the update streamed is what a save of the same catalogue writes.
  const std::string copy = work + "/out/copy.vantis";
  std::unique_ptr<FXMainWindow> holder(new FXMainWindow(test_app(), "copy"));
  CustomFXTreeList* tree = new CustomFXTreeList(holder.get());
  BrandingTexts texts;
  FXString error;
  ASSERT_TRUE(cat_load(test_app(), catalogue.c_str(), *tree, texts, error));
  ASSERT_TRUE(cat_save(copy.c_str(), *tree, texts, error));
  // The two files are compared after decompression, so only the document text has to match.
  EXPECT_EQ(gunzip(copy), gunzip(catalogue));
}

TEST_F(UpdateTest, TheTopDirectoryKeepsTheNameTheUserGaveIt) {
  scan();
  rewrite(catalogue, [](CustomFXTreeList& tree, BrandingTexts&) {
    // Renames the top directory in the catalogue only; the folder on disk is still called disk.
    vn_dir* top = as_dir(tree.getFirstItem()->getData());
    top->name = tree.get_store().text("WD Elements");
    set_user_data(tree, "WD Elements/a/keep.txt", "named");
  });
  ASSERT_TRUE(update().scan.written);
  const Catalogue after = read(catalogue);
  // The update keeps the name the user gave the top, and matches the comment under the renamed
  // path.
  EXPECT_EQ(after.entries.count("disk"), 0u);
  EXPECT_EQ(after.entries.at("WD Elements/a/keep.txt").comment, "named");
}

TEST_F(UpdateTest, ADryRunChangesNothing) {
  scan();
  const std::string bytes = read_bytes(catalogue);
  ASSERT_EQ(unlink((disk + "/gone.txt").c_str()), 0);
  CatUpdateRequest r;
  // A dry run still works out the diff but writes nothing.
  r.dry_run = true;
  CatUpdateOutcome outcome = update(r);
  EXPECT_TRUE(outcome.error.empty());
  EXPECT_FALSE(outcome.scan.written);
  EXPECT_EQ(outcome.update->diff().counts().removed, 1u);
  EXPECT_EQ(read_bytes(catalogue), bytes);
  // No temporary file is left in the out folder either.
  EXPECT_EQ(names_in(work + "/out"), std::vector<std::string>{"disk.vantis"});
}

TEST_F(UpdateTest, UnchangedFilesKeepTheirChecksumsUnlessTheyAreTakenAnew) {
  scan(true);
  // A stored checksum that no read would give shows whether it was reused.
  const std::string wrong(32, 'f');
  rewrite(catalogue, [&](CustomFXTreeList& tree, BrandingTexts&) {
    vn_file* f = as_file(record_at(tree, "disk/a/keep.txt"));
    unsigned char sum[CHECKSUM_BYTES];
    std::memset(sum, 0xff, sizeof sum);
    f->checksum = tree.get_store().copy_bytes(sum, CHECKSUM_BYTES);
  });
  // inside.txt grows from 4 to 18 bytes, so the update sees it as changed, while keep.txt stays
  // the same.
  write_file(disk + "/d/inside.txt", "in d, and more now");
  unsigned char real[CHECKSUM_BYTES];
  // The sum a fresh read of keep.txt's 13 bytes gives, expected only when every file is read
  // again.
  checksum_bytes("kept in place", 13, real);
  char real_hex[2 * CHECKSUM_BYTES + 1];
  format_checksum(real_hex, real);
  const struct {
    const char* what;
    bool checksums;
    bool rehash;
    std::string keep_sum;
    bool changed_has_sum;
  } cases[] = {
      {"plain update", false, false, wrong, false},
      {"--checksums", true, false, wrong, true},
      {"--rehash", false, true, real_hex, true},
  };
  const std::string saved = read_bytes(catalogue);
  for (const auto& c : cases) {
    // Each case starts from the same saved bytes, not from what the case before it wrote.
    std::ofstream(catalogue, std::ios::binary) << saved;
    CatUpdateRequest r;
    r.checksums = c.checksums;
    r.rehash = c.rehash;
    ASSERT_TRUE(update(r).scan.written) << c.what;
    const Catalogue after = read(catalogue);
    EXPECT_EQ(after.entries.at("disk/a/keep.txt").checksum, c.keep_sum) << c.what;
    EXPECT_EQ(!after.entries.at("disk/d/inside.txt").checksum.empty(), c.changed_has_sum) << c.what;
  }
}

TEST_F(UpdateTest, WhatCannotBeReadIsKeptAsItWas) {
  make_dir(disk + "/locked");
  write_file(disk + "/locked/secret.txt", "s");
  write_file(disk + "/a/hidden.txt", "h");
  scan();
  rewrite(catalogue, [](CustomFXTreeList& tree, BrandingTexts&) {
    set_user_data(tree, "disk/locked/secret.txt", "behind a lock");
    set_user_data(tree, "disk/a/hidden.txt", "out of sight", true);
  });
  FaultyFileSystem fs;
  // The locked folder cannot be opened and hidden.txt cannot be statted, while the real file
  // system is otherwise used as is.
  fs.open_fails["locked"] = EACCES;
  fs.stat_fails["hidden.txt"] = EACCES;
  CatUpdateRequest r;
  r.fs = &fs;
  CatUpdateOutcome outcome = update(r);
  ASSERT_TRUE(outcome.scan.written);
  // Each unreadable entry is one problem and one kept entry. Neither counts as vanished, so their
  // comments and hidden.txt's mark are carried over.
  EXPECT_EQ(outcome.scan.scan.problems.size(), 2u);
  EXPECT_EQ(outcome.update->kept().size(), 2u);
  EXPECT_TRUE(outcome.update->vanished().empty());
  const Catalogue after = read(catalogue);
  EXPECT_EQ(after.entries.at("disk/locked/secret.txt").comment, "behind a lock");
  EXPECT_EQ(after.entries.at("disk/a/hidden.txt").comment, "out of sight");
  EXPECT_TRUE(after.entries.at("disk/a/hidden.txt").checked);
}

TEST_F(UpdateTest, AFolderOnAnotherFileSystemIsUpdatedOnlyWhenTheUserSaysSo) {
  // A mount table and links of the test's own: the folder's device is
  // "sdz1", whose file system's UUID is NEW-UUID; the catalogue records OLD-UUID.
  scan();
  rewrite(catalogue, [](CustomFXTreeList&, BrandingTexts& texts) { texts.source.fs_uuid = "OLD-UUID"; });
  // The folder's device numbers go into the made-up mount table, so the probe finds sdz1 as the
  // folder's device.
  struct stat st;
  ASSERT_EQ(stat(disk.c_str(), &st), 0);
  const std::string sys = work + "/sys";
  make_dir(sys);
  make_dir(sys + "/by-uuid");
  make_dir(sys + "/by-label");
  write_file(sys + "/sdz1", "");
  ASSERT_EQ(symlink((sys + "/sdz1").c_str(), (sys + "/by-uuid/NEW-UUID").c_str()), 0);
  // The label link's name carries the \x20 escape that mount tables and by-label links use; the
  // probe is expected to report it with a plain space.
  ASSERT_EQ(symlink((sys + "/sdz1").c_str(), (sys + "/by-label/Mano\\x20diskas").c_str()), 0);
  write_file(sys + "/mountinfo", "30 1 " + std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev)) +
                                     " / / rw - ext4 " + sys + "/sdz1 rw\n");
  const std::string bytes = read_bytes(catalogue);
  // First declines, then accepts. Declining must leave every byte as it was; accepting goes ahead
  // and records the new UUID.
  for (bool yes : {false, true}) {
    CatUpdateRequest r;
    r.places.mount_table = sys + "/mountinfo";
    r.places.by_uuid = sys + "/by-uuid";
    r.places.by_label = sys + "/by-label";
    CatalogueSource asked_now;
    r.other_file_system = [&](const CatalogueSource& recorded, const CatalogueSource& now) {
      EXPECT_STREQ(recorded.fs_uuid.text(), "OLD-UUID");
      asked_now = now;
      return yes;
    };
    // cat_update is called directly, not through update(), which turns device reading off; this
    // case needs the probe to read the supplied mount table and links.
    r.catalogue = catalogue.c_str();
    CatUpdateOutcome outcome = cat_update(test_app(), r, nullptr, nullptr);
    EXPECT_STREQ(asked_now.fs_uuid.text(), "NEW-UUID");
    EXPECT_STREQ(asked_now.fs_label.text(), "Mano diskas");
    EXPECT_EQ(outcome.declined, !yes);
    if (!yes) {
      EXPECT_EQ(read_bytes(catalogue), bytes);
    }
  }
  EXPECT_STREQ(read(catalogue).texts.source.fs_uuid.text(), "NEW-UUID");
}

TEST_F(UpdateTest, WithoutARecordedFolderOrWithItGoneNothingChanges) {
  scan();
  const std::string recorded = read_bytes(catalogue);
  // With the recorded folder gone, the update fails with ENOENT's message and leaves the file
  // untouched.
  std::system(("rm -rf '" + disk + "'").c_str());
  CatUpdateOutcome gone = update();
  EXPECT_STREQ(gone.error.text(), std::strerror(ENOENT));
  EXPECT_EQ(read_bytes(catalogue), recorded);

  // Clears the recorded source, so the catalogue no longer says which folder it came from.
  rewrite(catalogue, [](CustomFXTreeList&, BrandingTexts& texts) { texts.source = CatalogueSource(); });
  const std::string unrecorded = read_bytes(catalogue);
  CatUpdateOutcome none = update();
  // Without a recorded source or a folder in the request, the update fails with message 312.
  EXPECT_STREQ(none.error.text(), getstring(312));
  EXPECT_EQ(read_bytes(catalogue), unrecorded);

  make_dir(disk);
  write_file(disk + "/one", "1");
  CatUpdateRequest r;
  // A folder given in the request is used even with no source recorded, and it becomes the
  // recorded path.
  r.dir = disk;
  ASSERT_TRUE(update(r).scan.written);
  EXPECT_EQ(read(catalogue).texts.source.path, FXString(disk.c_str()));
}

TEST_F(UpdateTest, AStoppedUpdateLeavesTheCatalogueAsItWas) {
  scan();
  const std::string bytes = read_bytes(catalogue);
  // The walk waits in "d" until the test has asked it to stop.
  FaultyFileSystem fs;
  fs.gate_name = "d";
  CatUpdateRequest r;
  r.fs = &fs;
  // Set only when the stop callback has seen the walk held in d, proving that the stop was asked
  // mid-walk.
  std::atomic<bool> asked{false};
  CatUpdateOutcome outcome = update(r, [&] {
    // Keeps answering "go on" until the walk is held in d. Then it opens the gate and asks to
    // stop, so the walk is cancelled partway through.
    if (!fs.gate_reached()) return false;
    asked = true;
    fs.open_gate();
    return true;
  });
  EXPECT_TRUE(asked.load());
  EXPECT_TRUE(outcome.scan.scan.cancelled);
  EXPECT_FALSE(outcome.scan.written);
  // A cancelled update writes nothing: the catalogue keeps its bytes and no temporary file stays
  // in out.
  EXPECT_EQ(read_bytes(catalogue), bytes);
  EXPECT_EQ(names_in(work + "/out"), std::vector<std::string>{"disk.vantis"});
}

// ------------------------------------------------------------ verify

TEST_F(UpdateTest, VerifyFindsAByteFlippedBehindAnUnchangedTime) {
  scan(true);
  CatVerifyRequest r;
  r.catalogue = catalogue.c_str();
  r.places = no_devices();
  // A verify straight after a checksummed scan must find no difference.
  CatVerifyOutcome clean = cat_verify(test_app(), r, nullptr, nullptr);
  ASSERT_TRUE(clean.error.empty()) << clean.error.text();
  EXPECT_TRUE(clean.diff->equal());

  // One byte changed, the time put back as touch -r does.
  const std::string path = disk + "/a/keep.txt";
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // Same length as before ("kept in place" is also 13 bytes), so the size cannot give the change
  // away.
  write_file(path, "kept in placE");
  // times[0] sets the access time and times[1] the modification time, so both go back to what they
  // were before the write.
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  ASSERT_EQ(unlink((disk + "/gone.txt").c_str()), 0);
  write_file(disk + "/d/extra.txt", "new");

  CatVerifyOutcome found = cat_verify(test_app(), r, nullptr, nullptr);
  ASSERT_TRUE(found.error.empty());
  std::vector<std::string> lines;
  // Labels each change. Only a checksum change counts as corrupt, because the size and the times
  // match.
  found.diff->walk([&](const CatalogueDiff::Change& c, const std::string& p) {
    lines.push_back(p + (c.kind == CatalogueDiff::Kind::changed && c.what == CatalogueDiff::CHECKSUM ? " corrupt"
                         : c.kind == CatalogueDiff::Kind::removed                                    ? " missing"
                         : c.kind == CatalogueDiff::Kind::added                                      ? " new"
                                                                                                     : " other"));
    return true;
  });
  EXPECT_EQ(lines,
            (std::vector<std::string>{"disk/a/keep.txt corrupt", "disk/d/extra.txt new", "disk/gone.txt missing"}));
}

TEST_F(UpdateTest, VerifyReportsWhatItCannotReadAndNotAsMissing) {
  scan(true);
  FaultyFileSystem fs;
  fs.stat_fails["keep.txt"] = EIO;
  // One stat failure on a file and one open failure on a folder holding a catalogued file.
  fs.open_fails["d"] = EACCES;
  CatVerifyRequest r;
  r.catalogue = catalogue.c_str();
  r.places = no_devices();
  r.fs = &fs;
  CatVerifyOutcome outcome = cat_verify(test_app(), r, nullptr, nullptr);
  ASSERT_TRUE(outcome.error.empty());
  // What could not be read is reported as a problem and kept, never counted as removed, so the
  // diff stays equal.
  EXPECT_TRUE(outcome.diff->equal());
  EXPECT_EQ(outcome.scan.scan.problems.size(), 2u);
  EXPECT_EQ(outcome.kept.size(), 2u);
}
