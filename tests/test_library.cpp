// The library of catalogues through its own interface: adding, refreshing,
// removing and rebuilding over small catalogue files, and the library file
// or the catalogue files going wrong in every way the user may meet.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "catalogue/read_catalogue.h"
#include "i18n/i18n.h"
#include "library/Library.h"
#include "library/LibraryError.h"
#include "library/SqliteLibrary.h"
#include "library/library_files.h"
#include "library_fixture.h"
#include "test_support.h"

namespace {

// A catalogue whose only file is named word, below a directory named disk.
std::string one_file(const std::string& disk, const std::string& word, uint64_t size = 1) {
  return fixture_xml({{0, true, disk, "", 0, 0, 0, 0, false}, {1, false, word, "", size, 100, 100, 100, false}},
                     disk, "Ona");
}

// The catalogue files whose entries match a mask, and each found path.
struct Found {
  // Keyed by catalogue path in a std::map, so iterating gives the paths in sorted order, which is
  // why the step table lists found_in as a, b, c.
  std::map<std::string, std::vector<std::string>> paths;
};

class Collect : public LibraryHits {
 public:
  explicit Collect(Found& f) : out(f) {}
  bool found(const LibraryHit& hit) override {
    // hit.path() is the entry's path inside its catalogue, joined with "/" from the disk's
    // directory down, for example "D/new.txt".
    out.paths[hit.catalogue->path].push_back(hit.path());
    return true;
  }

 private:
  Found& out;
};

// The matcher lives on this frame and the query only points at it, so it must outlive
// library.search. A mask that fails to prepare is reported but the search still runs. The default
// kind, FILES, leaves directories out; the results test passes BOTH to get them too.
Found search(Library& library, const char* mask, SearchCriteria::Kind kind = SearchCriteria::Kind::FILES) {
  SearchCriteria c;
  c.pattern = mask;
  c.kind = kind;
  EntryMatcher m;
  EXPECT_TRUE(m.prepare(c));
  LibraryQuery q;
  q.matcher = &m;
  Found f;
  Collect collect(f);
  library.search(q, collect);
  return f;
}

// Only catalogues still listed appear, so after remove the removed path is simply absent from the
// map.
std::map<std::string, CatalogueState> states(Library& library) {
  std::map<std::string, CatalogueState> out;
  for (const LibraryCatalogue& c : library.catalogues()) out[c.path] = c.state;
  return out;
}

// Changes a file's modification time, so that a rewrite within the same
// instant still counts as a change.
void touch_later(const std::string& path) {
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // Keeps the access time and moves only the modification time, ten seconds ahead of whatever the
  // rewrite left.
  timespec times[2] = {st.st_atim, st.st_mtim};
  times[1].tv_sec += 10;
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

}  // namespace

// One library goes through the operations a user makes, in order; after
// each, the report, the state of every catalogue and what a search finds.
TEST(Library, OperationsKeepTheIndexInStepWithTheFiles) {
  TempDir dir;
  const std::string discs = dir / "discs";
  ASSERT_EQ(mkdir(discs.c_str(), 0755), 0);
  const std::string a = discs + "/a.vantis", b = discs + "/b.vantis", c = discs + "/c.vantis";
  ASSERT_TRUE(write_file(a, one_file("A", "alpha.txt"), true));
  ASSERT_TRUE(write_file(b, one_file("B", "beta.txt"), true));
  ASSERT_TRUE(write_file(c, one_file("C", "gamma.txt"), true));
  // A file in the folder that is not a catalogue; the first step's counts of 3 added and 0 failed
  // show it is neither listed nor reported as a failure.
  ASSERT_TRUE(write_file(discs + "/notes.txt", "not a catalogue"));
  // The library's folder does not exist yet: it is made.
  Library library(dir / "new/folder/library.sqlite3");
  using S = CatalogueState;

  // Each step's expected report counts, the full state map afterwards, and one search whose
  // catalogues must match exactly, in sorted path order.
  struct Step {
    const char* what;
    std::function<LibraryReport()> act;
    size_t added, indexed, unchanged, missing, failed;
    std::map<std::string, S> states;
    // The mask and the catalogues whose entries it finds.
    const char* mask;
    std::vector<std::string> found_in;
  } steps[] = {
      {"add the folder", [&] { return library.add({discs}); }, 3, 3, 0, 0, 0,
       {{a, S::indexed}, {b, S::indexed}, {c, S::indexed}}, "*a.txt", {a, b, c}},
      {"add a file twice", [&] { return library.add({a, discs + "/../discs/a.vantis"}); }, 0, 0, 1, 0, 0,
       {{a, S::indexed}, {b, S::indexed}, {c, S::indexed}}, "alpha.txt", {a}},
      {"refresh after a change",
       [&] {
         // Only b's content changes, so the refresh counts b as indexed and a and c as unchanged.
         EXPECT_TRUE(write_file(b, one_file("B", "beta2.txt"), true));
         touch_later(b);
         return library.refresh();
       },
       0, 1, 2, 0, 0, {{a, S::indexed}, {b, S::indexed}, {c, S::indexed}}, "beta*", {b}},
      {"refresh after a file vanished",
       [&] {
         // Moving c away gives it the missing state, yet gamma.txt is still found in c: its
         // earlier index is kept while the file is gone.
         EXPECT_EQ(std::rename(c.c_str(), (dir / "away.vantis").c_str()), 0);
         return library.refresh();
       },
       0, 0, 2, 1, 0, {{a, S::indexed}, {b, S::indexed}, {c, S::missing}}, "gamma.txt", {c}},
      {"refresh after a file was damaged",
       [&] {
         // The first 100 bytes of the uncompressed catalogue, written compressed again, no longer
         // parse. The refresh marks a as failed, but alpha.txt is still found in a from its last
         // good index.
         EXPECT_TRUE(write_file(a, gunzip(a).substr(0, 100), true));
         touch_later(a);
         return library.refresh();
       },
       0, 0, 1, 0, 1, {{a, S::failed}, {b, S::indexed}, {c, S::missing}}, "alpha.txt", {a}},
      {"refresh with nothing changed", [&] { return library.refresh(); }, 0, 0, 2, 0, 0,
       {{a, S::failed}, {b, S::indexed}, {c, S::missing}}, "*.txt", {a, b, c}},
      {"remove", [&] { return library.remove({c}); }, 0, 0, 0, 0, 0, {{a, S::failed}, {b, S::indexed}},
       "gamma.txt", {}},
      {"refresh after the damage was mended",
       [&] {
         // Writing the original content back lets a index again. b is unchanged, and c is no
         // longer listed after the remove step, so it counts nowhere.
         EXPECT_TRUE(write_file(a, one_file("A", "alpha.txt"), true));
         touch_later(a);
         return library.refresh();
       },
       0, 1, 1, 0, 0, {{a, S::indexed}, {b, S::indexed}}, "*.txt", {a, b}},
      {"rebuild", [&] { return library.rebuild(); }, 0, 2, 0, 0, 0, {{a, S::indexed}, {b, S::indexed}}, "*.txt",
       {a, b}},
  };
  // Steps run in table order and share one library, so each expectation depends on every step
  // before it. In the step after the damage, the missing c and the failed a stay as they were, and
  // the report counts 0 missing and 2 unchanged.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    const LibraryReport r = s.act();
    EXPECT_EQ(r.added, s.added);
    EXPECT_EQ(r.indexed, s.indexed);
    EXPECT_EQ(r.unchanged, s.unchanged);
    EXPECT_EQ(r.missing, s.missing);
    EXPECT_EQ(r.failed, s.failed);
    EXPECT_TRUE(r.bad_paths.empty());
    EXPECT_EQ(states(library), s.states);
    std::vector<std::string> found_in;
    for (const auto& f : search(library, s.mask).paths) found_in.push_back(f.first);
    EXPECT_EQ(found_in, s.found_in);
  }
  // The damaged file was named with the loader's message while it stayed so.
  EXPECT_EQ(library.catalogues()[0].error, "");
  struct stat st;
  // Only the innermost made folder is checked: it must be private to the user, mode 0700.
  EXPECT_EQ(stat((dir / "new/folder").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(Library, ResultsCarryTheirPathsAndTheCatalogueFacts) {
  TempDir dir;
  const std::string file = dir / "disc.vantis";
  // A directory with a comment, a marked file with distinct times, and a file whose name holds a
  // tab, to show that names come back byte for byte.
  ASSERT_TRUE(write_file(file,
                         fixture_xml({{0, true, "Diskas", "", 30, 0, 0, 0, false},
                                      {1, true, "Nuotraukos", "atostogos", 20, 0, 0, 0, false},
                                      {2, false, "IMG_4410.JPG", "", 20, 5, 6, 7, true},
                                      {1, false, "tab\there", "", 10, 0, 0, 0, false}},
                                     "DVD 1", "Rūta"),
                         true));
  Library library(dir / "library.sqlite3");
  library.add({file});
  const std::vector<LibraryCatalogue> all = library.catalogues();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].disk, "DVD 1");
  EXPECT_EQ(all[0].user, "Rūta");
  EXPECT_EQ(all[0].dirs, 2u);
  EXPECT_EQ(all[0].files, 2u);
  EXPECT_EQ(all[0].bytes, 30u);
  EXPECT_FALSE(all[0].source.known);
  EXPECT_GT(all[0].indexed_at, 0);
  // BOTH returns the directories as well as the files, in catalogue order; the tab stays inside
  // the last path unchanged.
  const Found f = search(library, "*", SearchCriteria::Kind::BOTH);
  EXPECT_EQ(f.paths.at(file), (std::vector<std::string>{"Diskas", "Diskas/Nuotraukos", "Diskas/Nuotraukos/IMG_4410.JPG",
                                                        "Diskas/tab\there"}));
}

TEST(Library, BadCatalogueFilesAreListedWithTheirErrorAndStopNothing) {
  TempDir dir;
  const std::string good = one_file("G", "good.txt");
  // Writing through write_file's compressing form and reading the raw bytes back gives the
  // compressed catalogue, which the cases then cut or reuse as is.
  const std::string gz = [&] {
    EXPECT_TRUE(write_file(dir / "tmp.gz", good, true));
    return read_bytes(dir / "tmp.gz");
  }();
  struct Case {
    const char* name;
    std::string bytes;
    std::string message;
  } cases[] = {
      {"0-good.vantis", gz, ""},
      {"1-truncated.vantis", gz.substr(0, gz.size() / 2), read_failure_message(ReadFailure::damaged).text()},
      {"2-text.vantis", "just some text\n", read_failure_message(ReadFailure::damaged).text()},
      {"3-empty.vantis", "", read_failure_message(ReadFailure::damaged).text()},
      {"4-random.vantis", std::string("\x1f\x8b\x08\x00garbage\xff\x00\x13", 14),
       read_failure_message(ReadFailure::damaged).text()},
      {"5-no-catalogue.vantis", "<?xml version=\"1.0\"?><other/>", read_failure_message(ReadFailure::damaged).text()},
      {"6-good.vantis", gz, ""},
  };
  // Written as raw bytes, so each file holds exactly its case's content.
  for (const Case& c : cases) ASSERT_TRUE(write_file(dir / c.name, c.bytes));
  // A link to nowhere and a folder named like a catalogue are not files to add.
  ASSERT_EQ(symlink("nowhere.vantis", (dir / "7-dangling.vantis").c_str()), 0);
  ASSERT_EQ(mkdir((dir / "8-folder.vantis").c_str(), 0755), 0);

  Library library(dir / "lib/library.sqlite3");
  const LibraryReport r = library.add({dir.path()});
  EXPECT_EQ(r.indexed, 2u);
  EXPECT_EQ(r.failed, 5u);
  ASSERT_EQ(r.problems.size(), 5u);
  std::map<std::string, std::string> errors;
  // Strips the folder path and its slash so errors is keyed by the bare file name. The size check
  // that follows shows the dangling link and the folder were never listed.
  for (const LibraryCatalogue& c : library.catalogues()) errors[c.path.substr(dir.path().size() + 1)] = c.error;
  ASSERT_EQ(errors.size(), 7u);
  for (const Case& c : cases) EXPECT_EQ(errors[c.name], c.message) << c.name;
  // The good file's content appears under two names, so the same file name is found in two
  // catalogues.
  EXPECT_EQ(search(library, "good.txt").paths.size(), 2u);
}

TEST(Library, AFileReplacedWhileItIsReadIsReadAgain) {
  TempDir dir;
  const std::string file = dir / "disc.vantis";
  ASSERT_TRUE(write_file(file, one_file("D", "old.txt"), true));
  Library library(dir / "library.sqlite3");
  int calls = 0;
  // The hook runs before each read of a catalogue. On the first read it replaces the file by
  // renaming a finished copy over it, so the path names new content mid-read.
  library.set_read_hook([&](const std::string& path) {
    // The first read meets a file that another program replaces.
    if (calls++ == 0) {
      EXPECT_TRUE(write_file(path + ".new", one_file("D", "new.txt"), true));
      EXPECT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);
    }
  });
  const LibraryReport r = library.add({file});
  // Two calls mean the library noticed the replacement and read the file once more, indexing the
  // new content.
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(r.indexed, 1u);
  EXPECT_EQ(search(library, "*.txt").paths.at(file), std::vector<std::string>{"D/new.txt"});

  // A file that never stays the same while it is read fails with a message.
  library.set_read_hook([&](const std::string& path) {
    // calls keeps counting from the first hook, so every replacement carries a different file name
    // and no two reads see the same content.
    EXPECT_TRUE(write_file(path + ".new", one_file("D", "again" + std::to_string(calls++) + ".txt"), true));
    EXPECT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);
  });
  const LibraryReport again = library.refresh(nullptr, true);
  EXPECT_EQ(again.failed, 1u);
  ASSERT_EQ(again.problems.size(), 1u);
  EXPECT_EQ(again.problems[0].message, getstring(357));
  // The last complete index stays.
  EXPECT_EQ(search(library, "*.txt").paths.at(file), std::vector<std::string>{"D/new.txt"});
}

TEST(Library, ABrokenLibraryFileIsNamedAndRebuiltAside) {
  TempDir dir;
  const std::string catalogue = dir / "disc.vantis";
  ASSERT_TRUE(write_file(catalogue, one_file("D", "kept.txt"), true));
  const std::string catalogue_bytes = read_bytes(catalogue);
  // A sound library to damage in several ways.
  const std::string sound = dir / "sound.sqlite3";
  // A temporary Library indexes the catalogue and is destroyed at the end of the statement,
  // leaving a sound library file to copy.
  Library(sound).add({catalogue});
  const std::string sound_bytes = read_bytes(sound);
  ASSERT_FALSE(sound_bytes.empty());

  // Opens the file with SQLite directly, outside the Library class. Because of ASSERT_EQ the
  // lambda must return void.
  auto sql = [](const std::string& file, const char* statements) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, statements, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  };
  using K = LibraryError::Kind;
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
    K kind;
    int message;
    // The catalogues that rebuilding finds listed in the broken file.
    size_t salvaged;
  } cases[] = {
      {"random bytes", [](const std::string& f) { write_file(f, std::string(5000, '\x5a') + "random"); }, K::foreign,
       350, 0},
      {"another program's database", [&](const std::string& f) { sql(f, "CREATE TABLE notes(x); INSERT INTO notes VALUES (1)"); },
       K::foreign, 350, 0},
      {"a newer Vantis's library",
       [&](const std::string& f) {
         write_file(f, sound_bytes);
         sql(f, "PRAGMA user_version=99");
       },
       K::newer, 351, 1},
      {"a table gone",
       [&](const std::string& f) {
         write_file(f, sound_bytes);
         // Drops one table from a copy of the sound library. As with the raised user_version, the
         // catalogue list survives, so rebuilding salvages one catalogue.
         sql(f, "DROP TABLE grams");
       },
       K::damaged, 352, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = dir / (std::string(c.what) + ".sqlite3");
    c.make(file);
    const std::string broken = read_bytes(file);
    // Constructing the Library does not fail; the error only appears at catalogues(). Its message
    // is the formatted first line naming the file, a newline, then a second fixed string.
    Library library(file);
    try {
      library.catalogues();
      ADD_FAILURE() << "opened";
    } catch (const LibraryError& e) {
      EXPECT_EQ(e.kind(), c.kind);
      EXPECT_TRUE(e.needs_rebuild());
      FXString first;
      first.format(getstring(c.message), file.c_str());
      EXPECT_EQ(std::string(e.what()), std::string(first.text()) + "\n" + getstring(353));
    }
    std::string kept;
    Library again(file);
    // A fresh Library on the same file rebuilds. The broken file must be kept byte for byte under
    // the ".damaged" name, the salvaged catalogues must be searchable again, and the catalogue
    // file itself must not be touched.
    const LibraryReport r = again.rebuild(nullptr, &kept);
    EXPECT_EQ(kept, file + ".damaged");
    EXPECT_EQ(read_bytes(kept), broken);
    EXPECT_EQ(r.indexed, c.salvaged);
    EXPECT_EQ(search(again, "*.txt").paths.size(), c.salvaged);
    EXPECT_EQ(read_bytes(catalogue), catalogue_bytes);
  }
}

// However much of a library file is left, opening and searching it either
// works or fails with a message.
TEST(Library, EveryTruncationOfTheLibraryFileOpensOrFailsCleanly) {
  TempDir dir;
  std::vector<std::string> catalogues;
  for (int i = 0; i < 3; ++i) {
    catalogues.push_back(dir / ("d" + std::to_string(i) + ".vantis"));
    ASSERT_TRUE(write_file(catalogues.back(), fixture_xml(random_entries(40 + i, 400)), true));
  }
  const std::string sound = dir / "sound.sqlite3";
  Library(sound).add(catalogues);
  const std::string bytes = read_bytes(sound);
  // More than 16384 bytes, so the cuts below fall at many points inside the file, not just in its
  // first part.
  ASSERT_GT(bytes.size(), 16384u);
  const std::string cut_file = dir / "cut.sqlite3";
  // Lengths 0, 1021, 2042 and so on. Each prefix is opened and searched twice; any exception other
  // than LibraryError escapes and fails the test.
  for (size_t cut = 0; cut < bytes.size(); cut += 1021) {
    ASSERT_TRUE(write_file(cut_file, bytes.substr(0, cut)));
    Library library(cut_file);
    try {
      search(library, "*a*", SearchCriteria::Kind::BOTH);
      search(library, "*img*");
    } catch (const LibraryError& e) {
      EXPECT_NE(std::string(e.what()), "") << cut;
    }
    // Removes SQLite's write-ahead log and shared-memory files that opening may leave, so the next
    // prefix is not read together with a log left over from the previous one.
    unlink((cut_file + "-wal").c_str());
    unlink((cut_file + "-shm").c_str());
  }
}

TEST(Library, AFullDiskLeavesTheLibraryAsItWas) {
  TempDir dir;
  const std::string small = dir / "small.vantis", large = dir / "large.vantis";
  ASSERT_TRUE(write_file(small, one_file("S", "small.txt"), true));
  ASSERT_TRUE(write_file(large, fixture_xml(random_entries(9, 20000)), true));
  const std::string file = dir / "library.sqlite3";
  Library(file).add({small});
  struct stat st;
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  // Flushes the buffered output before fork, so the child does not write it a second time.
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    // The files may not grow past a few pages more than they have.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{static_cast<rlim_t>(st.st_size + 16384), static_cast<rlim_t>(st.st_size + 16384)};
    setrlimit(RLIMIT_FSIZE, &limit);
    try {
      // Exit 0 only when the error is of kind full; _exit skips the child's copy of the test
      // framework's exit handlers.
      Library(file).add({large});
    } catch (const LibraryError& e) {
      if (e.kind() == LibraryError::Kind::full) _exit(0);
      std::fprintf(stderr, "%s\n", e.what());
      _exit(2);
    }
    _exit(1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no error, 2: another error";
  // Reopened in the parent, which has no size limit: the small catalogue's index must be intact
  // after the failed add.
  Library library(file);
  EXPECT_EQ(search(library, "small.txt").paths.size(), 1u);
  // The large catalogue was listed but never indexed; a refresh with room
  // indexes it.
  EXPECT_EQ(library.refresh().indexed, 1u);
  EXPECT_EQ(search(library, "*").paths.size(), 2u);
}

TEST(Library, ALibraryBelowAFileCannotBeMadeAndSaysWhy) {
  TempDir dir;
  ASSERT_TRUE(write_file(dir / "plain", "a file, not a folder"));
  ASSERT_TRUE(write_file(dir / "disc.vantis", one_file("D", "x.txt"), true));
  // The folder path passes through a regular file, so the library file cannot be made; the error
  // must be of kind cannot_open and its message must name the full library path.
  Library library(dir / "plain/library.sqlite3");
  try {
    library.add({dir / "disc.vantis"});
    ADD_FAILURE() << "made";
  } catch (const LibraryError& e) {
    EXPECT_EQ(e.kind(), LibraryError::Kind::cannot_open);
    EXPECT_NE(std::string(e.what()).find(dir / "plain/library.sqlite3"), std::string::npos);
  }
}

TEST(Library, AReadOnlyFolderIsSaidToBeReadOnly) {
  // Root ignores the missing write bit, so the check would not hold and is skipped.
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not hold for root: the read-only folder cannot be tried";
  TempDir dir;
  ASSERT_TRUE(write_file(dir / "disc.vantis", one_file("D", "x.txt"), true));
  const std::string locked = dir / "locked";
  // 0500 lets the owner list and enter the folder but not create the library file in it.
  ASSERT_EQ(mkdir(locked.c_str(), 0500), 0);
  Library read_only(locked + "/library.sqlite3");
  try {
    read_only.add({dir / "disc.vantis"});
    ADD_FAILURE() << "made";
  } catch (const LibraryError& e) {
    EXPECT_EQ(e.kind(), LibraryError::Kind::read_only);
  }
}

TEST(Library, NoLibraryFileIsAnEmptyLibraryAndNotMade) {
  TempDir dir;
  // Every call here is a read, or a refresh or remove with nothing to act on, and none of them may
  // create the file. The remove reports its path as a bad path with its own message.
  Library library(dir / "none.sqlite3");
  EXPECT_FALSE(library.exists());
  EXPECT_TRUE(library.catalogues().empty());
  EXPECT_TRUE(search(library, "*").paths.empty());
  EXPECT_EQ(library.refresh().indexed, 0u);
  EXPECT_FALSE(library.exists());
  const LibraryReport r = library.remove({dir / "x.vantis"});
  ASSERT_EQ(r.bad_paths.size(), 1u);
  EXPECT_EQ(r.bad_paths[0].message, getstring(358));
}

TEST(LibraryFiles, TheUsualPlaceFollowsTheEnvironment) {
  struct Case {
    const char* library;
    const char* data_home;
    const char* home;
    // Traced rows: a set library variable wins outright; an empty one falls through to
    // XDG_DATA_HOME plus "/vantis/library.sqlite3"; a relative XDG_DATA_HOME is ignored in favour
    // of HOME's .local/share; with neither XDG_DATA_HOME nor HOME set, the result is empty.
    std::string expected;
  } cases[] = {
      {"/x/my.sqlite3", "/data", "/home/u", "/x/my.sqlite3"},
      {"", "/data", "/home/u", "/data/vantis/library.sqlite3"},
      {nullptr, "relative", "/home/u", "/home/u/.local/share/vantis/library.sqlite3"},
      {nullptr, nullptr, "/home/u", "/home/u/.local/share/vantis/library.sqlite3"},
      {nullptr, nullptr, nullptr, ""},
  };
  const char* names[] = {"VANTIS_LIBRARY", "XDG_DATA_HOME", "HOME"};
  std::string saved[3];
  bool had[3];
  // Records each variable's value, or that it was unset, so the loop at the end can put the
  // environment back as it found it for later tests.
  for (int i = 0; i < 3; ++i) {
    const char* v = std::getenv(names[i]);
    had[i] = v != nullptr;
    if (v) saved[i] = v;
  }
  // Each case sets or unsets all three variables, so no value carries over from the case before.
  for (const Case& c : cases) {
    const char* values[] = {c.library, c.data_home, c.home};
    for (int i = 0; i < 3; ++i) {
      if (values[i])
        setenv(names[i], values[i], 1);
      else
        unsetenv(names[i]);
    }
    EXPECT_EQ(default_library_file(), c.expected);
  }
  for (int i = 0; i < 3; ++i) {
    if (had[i])
      setenv(names[i], saved[i].c_str(), 1);
    else
      unsetenv(names[i]);
  }
}

TEST(LibraryFiles, PathsAreMadeAbsoluteByTheirText) {
  const std::string cwd = absolute_path(".");
  // Paths are resolved on their text alone: "." and empty parts drop out, ".." removes the part
  // before it, and ".." at the root stays at "/".
  EXPECT_EQ(absolute_path("/a/./b//c/../d"), "/a/b/d");
  EXPECT_EQ(absolute_path("/../.."), "/");
  // A relative path is joined to the working directory; when that is "/", the prefix is empty,
  // giving "/x/y" rather than "//x/y".
  EXPECT_EQ(absolute_path("x/y"), (cwd == "/" ? "" : cwd) + "/x/y");
  EXPECT_TRUE(path_within("/a/b/c.vantis", "/a/b"));
  EXPECT_TRUE(path_within("/a/b", "/a/b"));
  // Containment is by whole path parts, so "/a/bc" is not within "/a/b", while a path counts as
  // within itself and every absolute path is within "/".
  EXPECT_FALSE(path_within("/a/bc", "/a/b"));
  EXPECT_TRUE(path_within("/a", "/"));
}
