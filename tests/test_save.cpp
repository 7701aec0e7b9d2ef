// Saving a catalogue through CatalogueSave and the job sequencer: the file
// written, and what a failed save leaves behind (nothing but the old file).

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <fx.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "async/MultithreadManager.h"
#include "async/ThreadQueue.h"
#include "branding.h"
#include "cat/cat_jobs.h"
#include "catalogue/MarkupGuard.h"
#include "catalogue/catalogue_tags.h"
#include "catalogue/CatalogueSave.h"
#include "gui_harness.h"
#include "i18n/i18n.h"
#include "test_support.h"
#include "vantis.h"
#include "widgets/CustomFXTreeList.h"

namespace {

// The document as written for default BrandingTexts, up to the opening of data; with TRAILER it is
// the whole output for an empty catalogue, and the deep-tree test builds its expected text between
// the two.
const char* const EMPTY_HEADER =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><vantis><my><name></name><disk></disk><comments></comments>"
    "<contact></contact></my><branding><caption></caption><statusline-bootup></statusline-bootup>"
    "<welcome-msg></welcome-msg></branding><data>";
const char* const TRAILER = "</data></vantis>";

void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Every name below dir, "sub/name" for nested ones, sorted.
std::vector<std::string> listing(const std::string& dir, const std::string& prefix = "") {
  std::vector<std::string> names;
  DIR* d = opendir(dir.c_str());
  if (!d) return names;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    names.push_back(prefix + name);
    struct stat st;
    // lstat keeps a symbolic link to a directory as a single name; only real directories are
    // descended, so a link loop cannot recurse.
    if (lstat((dir + "/" + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      std::vector<std::string> inner = listing(dir + "/" + name, prefix + name + "/");
      names.insert(names.end(), inner.begin(), inner.end());
    }
  }
  closedir(d);
  // Sorting makes comparisons independent of the order in which readdir returns names.
  std::sort(names.begin(), names.end());
  return names;
}

mode_t mode_of(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A catalogue on a headless tree list, with its records in the list's store.
class Catalogue {
 public:
  // window is declared before list, so it already exists when the list is created as its child.
  Catalogue() : list(new CustomFXTreeList(&window)) {}

  CustomFXTreeItem* dir(CustomFXTreeItem* parent, const char* name, FXulong size = 0, const char* comment = "") {
    return add_dir(*list, parent, name, size, comment);
  }
  // A file whose three times are all t.
  CustomFXTreeItem* file(CustomFXTreeItem* parent, const char* name, FXulong size = 0, bool checked = false,
                         FXint t = 0, const char* comment = "") {
    CustomFXTreeItem* item = add_file(*list, parent, name, size, checked, comment);
    vn_file* f = as_file(item->getData());
    // add_file takes no times, so all three are set afterwards on the record behind the item.
    f->utc_atime = f->utc_mtime = f->utc_ctime = t;
    return item;
  }

  FXMainWindow window{test_app(), "x"};
  CustomFXTreeList* list;
};

// The tree of SmallCatalogue and its document.
void fill_small(Catalogue& c) {
  // A commented top directory holding a checked file, an empty directory and a subdirectory with a
  // commented file whose time is -1, then a second top-level item after the directory.
  CustomFXTreeItem* top = c.dir(nullptr, "Diskas", 4096, "šaknis");
  c.file(top, "abc", 255, true, 0x4eb2e4c0);
  c.dir(top, "tuščias");
  CustomFXTreeItem* sub = c.dir(top, "sub");
  c.file(sub, "x.txt", 1, false, -1, "abc");
  c.file(nullptr, "x.txt", 1);
}

BrandingTexts small_texts() {
  BrandingTexts texts;
  texts.user = "Jonas";
  texts.disk = "D:";
  texts.branding_welcome_message = "Sveiki!";
  return texts;
}

// Numbers are written in hex: size 4096 as "1000", 255 as "FF", and the time -1 as ffffffff.
// Attributes for an unset check mark or an empty comment are left out.
const char* const SMALL_DOCUMENT =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><vantis><my><name>Sm9uYXM=</name><disk>RDo=</disk><comments></comments>"
    "<contact></contact></my><branding><caption></caption><statusline-bootup></statusline-bootup>"
    "<welcome-msg>U3ZlaWtpIQ==</welcome-msg></branding><data>"
    "<dir name=\"RGlza2Fz\" c=\"xaFha25pcw==\" size=\"1000\">"
    "<file name=\"YWJj\" ch=\"t\" s=\"FF\" at=\"4eb2e4c0\" mt=\"4eb2e4c0\" ct=\"4eb2e4c0\"/>"
    "<dir name=\"dHXFocSNaWFz\"></dir>"
    "<dir name=\"c3Vi\"><file name=\"eC50eHQ=\" s=\"1\" at=\"ffffffff\" mt=\"ffffffff\" ct=\"ffffffff\" cmm=\"YWJj\"/>"
    "</dir></dir>"
    "<file name=\"eC50eHQ=\" s=\"1\" at=\"0\" mt=\"0\" ct=\"0\"/>"
    "</data></vantis>";

// How far one save got: opened, then all jobs succeeded, then the file was committed; error holds
// the first failing job's message.
struct Outcome {
  bool opened = false;
  bool jobs_ok = false;
  bool saved = false;
  FXString error;
};

// One save as the viewer and vantis-cat do it: the three jobs on a real
// sequencer thread, then finish().
Outcome save(const std::string& path, CustomFXTreeList* list, const BrandingTexts& texts) {
  Outcome out;
  CatalogueSave s;
  // When open fails nothing else is attempted, so jobs_ok and saved stay false.
  out.opened = s.open(path.c_str());
  if (!out.opened) return out;
  ThreadQueue q;
  s.add_jobs(q, list, texts);
  MultithreadManager m;
  // If the queue cannot be started, jobs_ok stays false and finish below is told the save failed.
  if (m.invoke_queue(q, nullptr)) {
    m.block();
    ThreadQueue* run = m.get_thread_queue();
    // Exactly three jobs must have run; another count fails the save even when every job that ran
    // succeeded.
    out.jobs_ok = run->length() == 3;
    for (int i = 0; i < run->length(); ++i) {
      AsyncOperation* job = run->get(i);
      if (!job->was_success()) {
        // The message is taken only while jobs_ok is still true, so the first failing job's error
        // is kept and later failures do not replace it.
        if (out.jobs_ok) out.error = job->get_last_error();
        out.jobs_ok = false;
      }
    }
    m.delete_last_thread();
  }
  // finish runs after every successful open; the failure tests below expect it, when given false,
  // to leave the previous file in place.
  out.saved = s.finish(out.jobs_ok);
  return out;
}

// Checks are made as an ordinary user would meet them: root passes every
// permission check, so a root test process gives up its file-system
// privileges on this thread for the duration.
class Unprivileged {
 public:
  // setfsuid and setfsgid change only the calling thread's file-system identity. The group is
  // dropped first, while the uid is still 0 and may change it; the destructor restores the uid
  // first for the same reason.
  Unprivileged() : root(geteuid() == 0) {
    if (root) {
      setfsgid(65534);
      setfsuid(65534);
    }
  }
  ~Unprivileged() {
    if (root) {
      setfsuid(0);
      setfsgid(0);
    }
  }

 private:
  bool root;
};

int remove_entry(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }

class Save : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vantis-save-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    // Reachable for the unprivileged checks.
    chmod(dir.c_str(), 0755);
    target = dir + "/cat.vantis";
  }
  void TearDown() override {
    // The first walk gives directories back their write permission, since tests leave read-only
    // ones behind; without it the removal pass could not delete their contents. FTW_PHYS keeps
    // both walks from following symbolic links.
    nftw(dir.c_str(), [](const char* p, const struct stat* st, int, struct FTW*) {
      if (S_ISDIR(st->st_mode)) chmod(p, 0755);
      return 0;
    }, 16, FTW_PHYS);
    nftw(dir.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
  }

  std::string dir;
  std::string target;
};

TEST_F(Save, SmallCatalogueThroughTheSequencer) {
  Catalogue c;
  fill_small(c);
  Outcome out = save(target, c.list, small_texts());
  ASSERT_TRUE(out.saved);
  EXPECT_EQ(gunzip(target), SMALL_DOCUMENT);
  // One gzip member of level 9 (XFL 2) with no stored file name.
  std::string raw = read_bytes(target);
  ASSERT_GT(raw.size(), 10u);
  EXPECT_EQ(static_cast<unsigned char>(raw[0]), 0x1f);
  EXPECT_EQ(static_cast<unsigned char>(raw[1]), 0x8b);
  EXPECT_EQ(raw[3], 0);
  EXPECT_EQ(raw[8], 2);
  // Only the target remains, so the save leaves no second file behind.
  EXPECT_EQ(listing(dir), std::vector<std::string>{"cat.vantis"});

  Outcome again = save(target, c.list, small_texts());
  ASSERT_TRUE(again.saved);
  EXPECT_EQ(gunzip(target), SMALL_DOCUMENT);
  EXPECT_EQ(listing(dir), std::vector<std::string>{"cat.vantis"});
}

TEST_F(Save, EmptyCatalogue) {
  Catalogue c;
  ASSERT_TRUE(save(target, c.list, BrandingTexts()).saved);
  EXPECT_EQ(gunzip(target), std::string(EMPTY_HEADER) + TRAILER);
}

TEST_F(Save, FailEntryDeepInTheTreeKeepsThePreviousFile) {
  const std::string previous = "the previous catalogue, byte for byte\n";
  write_bytes(target, previous);
  Catalogue c;
  fill_small(c);
  // Forty nested levels, each with a file before its subdirectory, then the file whose name the
  // test expects to fail the entries job with the message checked below, then one more file.
  CustomFXTreeItem* item = c.dir(nullptr, "deep");
  for (int i = 0; i < 40; ++i) {
    c.file(item, "before");
    item = c.dir(item, "d");
  }
  c.file(item, "VANTIS-FAIL");
  c.file(item, "after");
  Outcome out = save(target, c.list, small_texts());
  EXPECT_TRUE(out.opened);
  EXPECT_FALSE(out.jobs_ok);
  EXPECT_FALSE(out.saved);
  EXPECT_EQ(out.error, FXString("User-Requested fault"));
  // The job failed after the save was opened, yet the target still holds the planted bytes and
  // nothing else is in the directory.
  EXPECT_EQ(read_bytes(target), previous);
  EXPECT_EQ(listing(dir), std::vector<std::string>{"cat.vantis"});
}

TEST_F(Save, UnwritablePlacesFailBeforeAnythingIsCreated) {
  const std::string previous = "old";
  struct Case {
    const char* what;
    std::function<std::string()> prepare;  // gives the path to save to
  } cases[] = {
      {"read-only directory",
       [&] {
         mkdir((dir + "/ro").c_str(), 0755);
         chmod((dir + "/ro").c_str(), 0555);
         return dir + "/ro/cat.vantis";
       }},
      {"read-only directory holding a writable old file",
       [&] {
         // The old file is writable but its directory is not; the case expects open to fail, as an
         // open save adds a second entry beside the target.
         mkdir((dir + "/ro2").c_str(), 0755);
         write_bytes(dir + "/ro2/cat.vantis", previous);
         chmod((dir + "/ro2/cat.vantis").c_str(), 0666);
         chmod((dir + "/ro2").c_str(), 0555);
         return dir + "/ro2/cat.vantis";
       }},
      {"read-only file in a writable directory",
       [&] {
         mkdir((dir + "/rw").c_str(), 0777);
         chmod((dir + "/rw").c_str(), 0777);
         write_bytes(dir + "/rw/cat.vantis", previous);
         chmod((dir + "/rw/cat.vantis").c_str(), 0444);
         return dir + "/rw/cat.vantis";
       }},
      {"missing directory", [&] { return dir + "/missing/cat.vantis"; }},
      {"a directory", [&] {
         mkdir((dir + "/isdir").c_str(), 0777);
         return dir + "/isdir";
       }},
      {"a name ending in a slash", [&] { return dir + "/"; }},
      {"empty name", [&] { return std::string(); }},
  };
  Catalogue c;
  fill_small(c);
  for (const Case& k : cases) {
    // prepare runs before Unprivileged takes effect, with the process's own rights, so its mkdir
    // and chmod calls are not refused.
    std::string path = k.prepare();
    std::vector<std::string> before = listing(dir);
    bool opened;
    {
      Unprivileged as_user;
      CatalogueSave s;
      opened = s.open(path.c_str());
    }
    EXPECT_FALSE(opened) << k.what;
    // The listing taken just before open must be unchanged: a refused open creates nothing.
    EXPECT_EQ(listing(dir), before) << k.what;
  }
  EXPECT_EQ(read_bytes(dir + "/ro2/cat.vantis"), previous);
  EXPECT_EQ(read_bytes(dir + "/rw/cat.vantis"), previous);
}

// The file size limit makes a write fail as a full disk does; the child
// process that takes the limit reports how far its save got.
TEST_F(Save, WriteErrorsKeepThePreviousFile) {
  // Exit codes carry the child's stage back to the parent, which has no other view of its Outcome.
  enum { SAVED = 0, JOBS_FAILED = 1, CLOSE_FAILED = 2, NOT_OPENED = 3 };
  const std::string previous(100000, 'p');
  Catalogue small;
  fill_small(small);
  // Names that do not compress: the compressor writes out long before the end.
  Catalogue large;
  CustomFXTreeItem* top = large.dir(nullptr, "top");
  unsigned v = 12345;
  for (int i = 0; i < 20000; ++i) {
    char name[17];
    // A linear congruential step; the top five of its 32 bits pick one of 32 characters, and the
    // last value also becomes the file's size.
    for (int k = 0; k < 16; ++k) name[k] = "0123456789abcdefghijklmnopqrstuv"[(v = v * 1103515245u + 12345u) >> 27];
    name[16] = '\0';
    large.file(top, name, v);
  }
  struct {
    const char* what;
    Catalogue* catalogue;
    rlim_t limit;
    int expected;
  } cases[] = {
      {"error while the entries are written", &large, 4096, JOBS_FAILED},
      {"error only when the stream is closed", &small, 10, CLOSE_FAILED},
  };
  for (const auto& k : cases) {
    write_bytes(target, previous);
    // Flushed before fork so the child does not write the parent's pending output a second time.
    std::fflush(stdout);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // With SIGXFSZ ignored, a write beyond the limit fails with an error instead of ending the
      // process, as on a full disk.
      signal(SIGXFSZ, SIG_IGN);
      struct rlimit lim = {k.limit, k.limit};
      // Soft and hard limits are both k.limit bytes; the cases expect the large catalogue to pass
      // 4096 during the entries and the small one only when its stream is closed.
      setrlimit(RLIMIT_FSIZE, &lim);
      Outcome out = save(target, k.catalogue->list, small_texts());
      std::fflush(stdout);
      // Stages are read from the end: saved, then not opened, then jobs failed, and otherwise only
      // finish failed.
      _exit(out.saved ? SAVED : !out.opened ? NOT_OPENED : !out.jobs_ok ? JOBS_FAILED : CLOSE_FAILED);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << k.what;
    EXPECT_EQ(WEXITSTATUS(status), k.expected) << k.what;
    // The previous file is 100000 bytes, larger than either limit, so an unchanged copy shows it
    // was never rewritten in place.
    EXPECT_EQ(read_bytes(target), previous) << k.what;
    EXPECT_EQ(listing(dir), std::vector<std::string>{"cat.vantis"}) << k.what;
  }
}

TEST_F(Save, AbandonedSaveLeavesNothing) {
  write_bytes(target, "old");
  Catalogue c;
  fill_small(c);
  {
    CatalogueSave s;
    ASSERT_TRUE(s.open(target.c_str()));
    // While open, a second entry sits beside the target; dropping the save without finish removes
    // it.
    EXPECT_EQ(listing(dir).size(), 2u);
  }
  EXPECT_EQ(listing(dir), std::vector<std::string>{"cat.vantis"});
  {
    CatalogueSave s;
    ASSERT_TRUE(s.open(target.c_str()));
    // A failed finish ends the save: a later finish(true) cannot commit it.
    EXPECT_FALSE(s.finish(false));
    EXPECT_FALSE(s.finish(true));
  }
  EXPECT_EQ(read_bytes(target), "old");
  EXPECT_EQ(listing(dir), std::vector<std::string>{"cat.vantis"});
}

TEST_F(Save, ModeOfTheReplacedFileOrFromTheUmask) {
  Catalogue c;
  fill_small(c);
  write_bytes(target, "old");
  chmod(target.c_str(), 0604);
  ASSERT_TRUE(save(target, c.list, small_texts()).saved);
  // Replacing an existing file keeps its mode, 0604 here, not one derived from the umask.
  EXPECT_EQ(mode_of(target), 0604u);

  if (geteuid() == 0) {
    // Only root can hand the file to uid and gid 65534; the save must then keep that owner and
    // group along with the mode.
    ASSERT_EQ(chown(target.c_str(), 65534, 65534), 0);
    ASSERT_TRUE(save(target, c.list, small_texts()).saved);
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
  }

  // A new file takes its mode from the umask: 0666 with 027 cleared gives 0640.
  mode_t old_mask = umask(027);
  bool saved = save(dir + "/new.vantis", c.list, small_texts()).saved;
  umask(old_mask);
  ASSERT_TRUE(saved);
  EXPECT_EQ(mode_of(dir + "/new.vantis"), 0640u);
}

TEST_F(Save, SymbolicLinksAreWrittenThrough) {
  mkdir((dir + "/real").c_str(), 0755);
  struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // link, its text
    std::string file;                                          // what the links lead to
    bool file_exists;
  } cases[] = {
      {"relative link", {{"rel.vantis", "real/a.vantis"}}, "real/a.vantis", true},
      {"absolute link", {{"abs.vantis", dir + "/real/b.vantis"}}, "real/b.vantis", true},
      {"dangling link", {{"dangling.vantis", "real/c.vantis"}}, "real/c.vantis", false},
      {"chain of links", {{"chain.vantis", "real/hop.vantis"}, {"real/hop.vantis", "d.vantis"}}, "real/d.vantis", true},
  };
  Catalogue c;
  fill_small(c);
  for (const auto& k : cases) {
    if (k.file_exists) {
      write_bytes(dir + "/" + k.file, "old");
      chmod((dir + "/" + k.file).c_str(), 0600);
    }
    // Link texts are relative to the link's own directory: real/hop.vantis pointing to d.vantis
    // leads to real/d.vantis.
    for (const auto& link : k.links) ASSERT_EQ(symlink(link.second.c_str(), (dir + "/" + link.first).c_str()), 0);
    std::vector<std::string> before = listing(dir);
    ASSERT_TRUE(save(dir + "/" + k.links.front().first, c.list, small_texts()).saved) << k.what;
    // Each link must still exist with its text unchanged, so the save wrote through it rather than
    // replacing the link with a file.
    for (const auto& link : k.links) {
      char text[4096];
      ssize_t n = readlink((dir + "/" + link.first).c_str(), text, sizeof text);
      ASSERT_GT(n, 0) << k.what;
      EXPECT_EQ(std::string(text, static_cast<size_t>(n)), link.second) << k.what;
    }
    EXPECT_EQ(gunzip(dir + "/" + k.file), SMALL_DOCUMENT) << k.what;
    // For an existing target the mode stays 0600 and no entry appears or vanishes; a dangling
    // link's target is newly created, so the listing is not compared.
    if (k.file_exists) {
      EXPECT_EQ(mode_of(dir + "/" + k.file), 0600u) << k.what;
      EXPECT_EQ(listing(dir), before) << k.what;
    }
  }
}

TEST_F(Save, HundredThousandLevelsDeep) {
  const int depth = 100000;
  Catalogue c;
  CustomFXTreeItem* item = nullptr;
  for (int i = 0; i < depth; ++i) item = c.dir(item, "d");
  c.file(item, "abc", 255, true, 0x4eb2e4c0);
  ASSERT_TRUE(save(target, c.list, BrandingTexts()).saved);

  std::string expected = EMPTY_HEADER;
  for (int i = 0; i < depth; ++i) expected += "<dir name=\"ZA==\">";
  expected += "<file name=\"YWJj\" ch=\"t\" s=\"FF\" at=\"4eb2e4c0\" mt=\"4eb2e4c0\" ct=\"4eb2e4c0\"/>";
  for (int i = 0; i < depth; ++i) expected += "</dir>";
  expected += TRAILER;
  // Compared inside EXPECT_TRUE so that a mismatch does not print both multi-megabyte documents.
  EXPECT_TRUE(gunzip(target) == expected);
}

// The reader refuses a markup unit longer than its ceiling, so a save must
// not write one: the file would never open again. A comment pasted into the
// editor is where a user meets it.
size_t file_tag_length(const std::string& comment) {
  vn_file f;
  f.name = vn_text("x");
  f.comment = vn_text(comment.c_str());
  std::string tag;
  append_file_tag(tag, f);
  return tag.size();
}

// Base64 writes 54 bytes as 72 characters and a line feed and then starts
// over, so a comment of 54q + r bytes makes a tag 73q characters longer than
// a comment of r bytes does.
size_t longest_comment_that_fits(size_t ceiling) {
  size_t longest = 0;
  for (size_t r = 1; r <= 54; ++r) {
    // For each remainder r, the tag length fixes how many further 73-character groups fit under
    // the ceiling. With a ceiling of 1000 and a 100-character tag for r = 1, 900 / 73 gives 12
    // groups, so 12 × 54 + 1 = 649 bytes; the largest over all r is kept.
    const size_t tag = file_tag_length(std::string(r, 'k'));
    if (tag <= ceiling) longest = std::max(longest, (ceiling - tag) / 73 * 54 + r);
  }
  return longest;
}

TEST_F(Save, TheLongestCommentASaveTakesLoadsAgainAndOneByteMoreIsRefused) {
  // n is the comment length whose tag just fits under the reader's ceiling for one unit.
  const size_t n = longest_comment_that_fits(ReadLimits().max_unit);
  const std::string longest(n, 'k');

  Catalogue c;
  c.file(nullptr, "x", 0, false, 0, longest.c_str());
  ASSERT_TRUE(save(target, c.list, BrandingTexts()).saved);
  // The guard is the reader's measure of a unit.
  const std::string document = gunzip(target);
  MarkupGuard guard;
  EXPECT_EQ(guard.feed(document.data(), document.size()), MarkupGuard::Verdict::fine);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  // The parser grows its buffer for a value a kilobyte at a time, and the
  // sanitizers' realloc copies every time: the whole load only runs here.
  FXMainWindow holder(test_app(), "loaded");
  CustomFXTreeList* loaded = new CustomFXTreeList(&holder);
  BrandingTexts texts;
  FXString error;
  ASSERT_TRUE(cat_load(test_app(), target.c_str(), *loaded, texts, error)) << error.text();
  ASSERT_NE(loaded->getFirstItem(), nullptr);
  const vn_file* f = as_file(loaded->getFirstItem()->getData());
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(std::string(f->comment.text()) == longest);
#endif

  const std::string previous = read_bytes(target);
  Catalogue d;
  // One byte more pushes the tag past the ceiling, so the save must fail with the message
  // formatted from text 234 and leave the file just written as it was.
  d.file(nullptr, "x", 0, false, 0, (longest + "k").c_str());
  Outcome out = save(target, d.list, BrandingTexts());
  EXPECT_FALSE(out.saved);
  FXString message;
  message.format(getstring(234), "16 MB");
  EXPECT_EQ(out.error, message);
  EXPECT_TRUE(read_bytes(target) == previous);
  EXPECT_EQ(listing(dir), std::vector<std::string>{"cat.vantis"});
}

TEST_F(Save, EveryKindOfTextTooLongToLoadAgainFailsTheSave) {
  // The encoded form of a text of max_unit bytes is longer than the text itself, so each case puts
  // one unit past the ceiling.
  const std::string huge(ReadLimits().max_unit, 'k');
  struct Case {
    const char* what;
    std::function<void(Catalogue&, BrandingTexts&)> fill;
  };
  const Case cases[] = {
      {"a file's comment", [&](Catalogue& c, BrandingTexts&) { c.file(c.dir(nullptr, "top"), "x", 0, false, 0, huge.c_str()); }},
      {"a directory's comment", [&](Catalogue& c, BrandingTexts&) { c.dir(c.dir(nullptr, "top"), "d", 0, huge.c_str()); }},
      {"a directory's name", [&](Catalogue& c, BrandingTexts&) { c.dir(nullptr, huge.c_str()); }},
      {"an owner text", [&](Catalogue& c, BrandingTexts& t) {
         c.file(nullptr, "x");
         t.comments = huge.c_str();
       }},
      {"a branding text", [&](Catalogue& c, BrandingTexts& t) {
         c.file(nullptr, "x");
         t.branding_welcome_message = huge.c_str();
       }},
  };
  const std::string previous = "the previous catalogue\n";
  FXString message;
  message.format(getstring(234), "16 MB");
  for (const Case& k : cases) {
    // Each case plants the previous file again and starts from a fresh catalogue and texts, so one
    // failure cannot affect the next.
    write_bytes(target, previous);
    Catalogue c;
    BrandingTexts texts;
    k.fill(c, texts);
    Outcome out = save(target, c.list, texts);
    EXPECT_TRUE(out.opened) << k.what;
    EXPECT_FALSE(out.saved) << k.what;
    EXPECT_EQ(out.error, message) << k.what;
    EXPECT_EQ(read_bytes(target), previous) << k.what;
    EXPECT_EQ(listing(dir), std::vector<std::string>{"cat.vantis"}) << k.what;
  }
}

}  // namespace
