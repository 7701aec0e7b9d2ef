// Comparing two catalogues: a table of small pairs of trees and the changes
// each must give, in byte-wise path order, moves found or left alone; which
// new entry continues which old one; and the lines vantis-cat prints.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "cat/CatOutput.h"
#include "cat/cat_changes.h"
#include "catalogue/CatalogueDiff.h"
#include "catalogue/EntryTable.h"

namespace {

// One entry of a tree: "d" or "f", its path, and for a file its size, time,
// checksum (a letter standing for one; none when 0), comment and mark.
struct E {
  const char* kind;
  std::string path;
  uint64_t size = 0;
  int32_t mtime = 0;
  // A nonzero letter is copied into every checksum byte by table_of; the default 0 leaves the file
  // with no checksum at all.
  char sum = 0;
  const char* comment = "";
  bool checked = false;
};

// Builds an EntryTable from entries listed parents first. The part of a path before its last slash
// is looked up in the map of directories added so far, so a child listed before its directory
// makes dirs.at throw std::out_of_range. A path without a slash becomes a top-level entry under
// EntryTable::NONE. The table is finished before it is returned.
EntryTable table_of(const std::vector<E>& entries) {
  EntryTable t;
  std::map<std::string, uint32_t> dirs;
  for (const E& e : entries) {
    const size_t slash = e.path.rfind('/');
    const uint32_t parent = slash == std::string::npos ? EntryTable::NONE : dirs.at(e.path.substr(0, slash));
    const std::string name = slash == std::string::npos ? e.path : e.path.substr(slash + 1);
    if (std::string(e.kind) == "d") {
      DirEntry d;
      // name, and sum below, are locals of this one iteration; the entry structs are given only
      // pointers to their bytes.
      d.name = name.data();
      d.name_len = name.size();
      d.comment = e.comment;
      d.comment_len = std::strlen(e.comment);
      dirs[e.path] = t.add_dir(parent, d);
    } else {
      unsigned char sum[CHECKSUM_BYTES];
      // With sum 'A', each of the CHECKSUM_BYTES bytes is 'A', which the printed lines later show
      // as hex 41 for each byte.
      std::memset(sum, e.sum, sizeof sum);
      FileEntry f;
      f.name = name.data();
      f.name_len = name.size();
      f.comment = e.comment;
      f.comment_len = std::strlen(e.comment);
      f.size = e.size;
      f.mtime = e.mtime;
      f.checked = e.checked;
      f.checksum = e.sum ? sum : nullptr;
      t.add_file(parent, f);
    }
  }
  t.finish();
  return t;
}

// The changes as short lines: kind, d or f, path, then the new path of a
// move or what differs.
std::vector<std::string> changes(const CatalogueDiff& diff) {
  std::vector<std::string> out;
  // Indexed by the integer value of Kind, so these words must follow the order of Kind's values.
  const char* const words[] = {"added", "removed", "changed", "moved", "user"};
  diff.walk([&](const CatalogueDiff::Change& c, const std::string& path) {
    // An added entry has no old index and a removed one has no new index, so d or f is read from
    // whichever side is set.
    const bool dir =
        c.new_entry != EntryTable::NONE ? diff.new_entries()[c.new_entry].dir : diff.old_entries()[c.old_entry].dir;
    std::string line = std::string(words[static_cast<int>(c.kind)]) + (dir ? " d " : " f ") + path;
    // For a move, the walked path is the old one, as in "moved f t/docs/b.txt -> t/docs/z.txt";
    // the new path is looked up from new_entry.
    if (c.kind == CatalogueDiff::Kind::moved) line += " -> " + diff.new_entries().path(c.new_entry);
    // Differences are appended in a fixed order, so a file whose size and time both changed reads
    // "changed f t/docs/a.txt size mtime".
    if (c.what & CatalogueDiff::SIZE) line += " size";
    if (c.what & CatalogueDiff::MTIME) line += " mtime";
    if (c.what & CatalogueDiff::CHECKSUM) line += " checksum";
    if (c.what & CatalogueDiff::COMMENT) line += " comment";
    if (c.what & CatalogueDiff::MARK) line += " mark";
    out.push_back(line);
    // Returning true lets the walk go on to the next change.
    return true;
  });
  return out;
}

// user_data goes to the CatalogueDiff constructor. Only when it is set do comment and mark
// differences appear, as "user" lines.
struct Case {
  const char* name;
  std::vector<E> old_tree;
  std::vector<E> new_tree;
  std::vector<std::string> expected;
  bool user_data = false;
};

// Two names whose last bytes are not valid UTF-8 and that differ only in their final byte; the
// diff has to compare and sort them as plain bytes.
const std::string NOT_UTF8 = "bad\xff\xfe";
const std::string NOT_UTF8_TOO = "bad\xff\xfd";

}  // namespace

TEST(CatalogueDiff, PairsOfTreesGiveTheirChangesInPathOrder) {
  // Most cases start from this tree and alter one thing in it.
  const std::vector<E> base = {{"d", "t"},
                               {"d", "t/docs"},
                               {"f", "t/docs/a.txt", 10, 100},
                               {"f", "t/docs/b.txt", 20, 200},
                               {"d", "t/pics"},
                               {"f", "t/pics/p.jpg", 30, 300}};
  // A file counts as moved when a vanished file and a new one agree in size and time and, where
  // given, in checksum. A size change along the way splits the move into a removal and an
  // addition. Two equal candidates are left unmatched when both get new names. Lines sort
  // byte-wise by the path they are reported at: changed and added at the new path, moved and
  // removed at the old one. That gives t/new/b, t/new/fresh, t/old, t/old/gone. A blank (0x20)
  // sorts before '/' (0x2F) and '0' (0x30).
  const Case cases[] = {
      {"unchanged", base, base, {}},
      {"add",
       base,
       {{"d", "t"},
        {"d", "t/docs"},
        {"f", "t/docs/a.txt", 10, 100},
        {"f", "t/docs/b.txt", 20, 200},
        {"f", "t/docs/c.txt", 5, 5},
        {"d", "t/pics"},
        {"f", "t/pics/p.jpg", 30, 300}},
       {"added f t/docs/c.txt"}},
      {"delete",
       base,
       {{"d", "t"}, {"d", "t/docs"}, {"f", "t/docs/a.txt", 10, 100}, {"d", "t/pics"}, {"f", "t/pics/p.jpg", 30, 300}},
       {"removed f t/docs/b.txt"}},
      {"rename",
       base,
       {{"d", "t"},
        {"d", "t/docs"},
        {"f", "t/docs/a.txt", 10, 100},
        {"f", "t/docs/z.txt", 20, 200},
        {"d", "t/pics"},
        {"f", "t/pics/p.jpg", 30, 300}},
       {"moved f t/docs/b.txt -> t/docs/z.txt"}},
      {"move to another directory",
       base,
       {{"d", "t"},
        {"d", "t/docs"},
        {"f", "t/docs/a.txt", 10, 100},
        {"d", "t/pics"},
        {"f", "t/pics/b.txt", 20, 200},
        {"f", "t/pics/p.jpg", 30, 300}},
       {"moved f t/docs/b.txt -> t/pics/b.txt"}},
      {"move and change",
       base,
       {{"d", "t"},
        {"d", "t/docs"},
        {"f", "t/docs/a.txt", 10, 100},
        {"d", "t/pics"},
        {"f", "t/pics/b.txt", 21, 200},
        {"f", "t/pics/p.jpg", 30, 300}},
       {"removed f t/docs/b.txt", "added f t/pics/b.txt"}},
      {"change in place",
       base,
       {{"d", "t"},
        {"d", "t/docs"},
        {"f", "t/docs/a.txt", 11, 101},
        {"f", "t/docs/b.txt", 20, 200},
        {"d", "t/pics"},
        {"f", "t/pics/p.jpg", 30, 300}},
       {"changed f t/docs/a.txt size mtime"}},
      {"two identical files moved keep their names",
       {{"d", "t"}, {"d", "t/x"}, {"f", "t/x/one", 7, 70}, {"f", "t/x/two", 7, 70}, {"d", "t/y"}},
       {{"d", "t"}, {"d", "t/x"}, {"d", "t/y"}, {"f", "t/y/one", 7, 70}, {"f", "t/y/two", 7, 70}},
       {"moved f t/x/one -> t/y/one", "moved f t/x/two -> t/y/two"}},
      {"two identical files moved and renamed are ambiguous",
       {{"d", "t"}, {"d", "t/x"}, {"f", "t/x/one", 7, 70}, {"f", "t/x/two", 7, 70}, {"d", "t/y"}},
       {{"d", "t"}, {"d", "t/x"}, {"d", "t/y"}, {"f", "t/y/eins", 7, 70}, {"f", "t/y/zwei", 7, 70}},
       {"removed f t/x/one", "removed f t/x/two", "added f t/y/eins", "added f t/y/zwei"}},
      {"checksums settle what size and time cannot",
       {{"d", "t"}, {"d", "t/x"}, {"f", "t/x/one", 7, 70, 'A'}, {"f", "t/x/two", 7, 70, 'B'}, {"d", "t/y"}},
       {{"d", "t"}, {"d", "t/x"}, {"d", "t/y"}, {"f", "t/y/eins", 7, 70, 'A'}, {"f", "t/y/zwei", 7, 70, 'B'}},
       {"moved f t/x/one -> t/y/eins", "moved f t/x/two -> t/y/zwei"}},
      {"different checksums are no move",
       {{"d", "t"}, {"f", "t/a", 7, 70, 'A'}},
       {{"d", "t"}, {"f", "t/b", 7, 70, 'B'}},
       {"removed f t/a", "added f t/b"}},
      {"a checksum alone changed",
       {{"d", "t"}, {"f", "t/a", 7, 70, 'A'}},
       {{"d", "t"}, {"f", "t/a", 7, 70, 'B'}},
       {"changed f t/a checksum"}},
      {"case-only rename",
       {{"d", "t"}, {"f", "t/Photo.JPG", 9, 90}},
       {{"d", "t"}, {"f", "t/photo.jpg", 9, 90}},
       {"moved f t/Photo.JPG -> t/photo.jpg"}},
      {"names that are not UTF-8",
       {{"d", "t"}, {"f", "t/" + NOT_UTF8, 9, 90}},
       {{"d", "t"}, {"f", "t/" + NOT_UTF8_TOO, 9, 90}, {"f", "t/" + NOT_UTF8 + "x", 1, 1}},
       {"moved f t/" + NOT_UTF8 + " -> t/" + NOT_UTF8_TOO, "added f t/" + NOT_UTF8 + "x"}},
      {"a renamed directory moves as one",
       {{"d", "t"},
        {"d", "t/old"},
        {"f", "t/old/a", 1, 1},
        {"f", "t/old/b", 2, 2},
        {"d", "t/old/sub"},
        {"f", "t/old/sub/c", 3, 3}},
       {{"d", "t"},
        {"d", "t/new"},
        {"f", "t/new/a", 1, 1},
        {"f", "t/new/b", 2, 2},
        {"d", "t/new/sub"},
        {"f", "t/new/sub/c", 3, 3}},
       {"moved d t/old -> t/new"}},
      {"what changed inside a moved directory is changed there",
       {{"d", "t"}, {"d", "t/old"}, {"f", "t/old/a", 1, 1}, {"f", "t/old/b", 2, 2}, {"f", "t/old/gone", 4, 4}},
       {{"d", "t"}, {"d", "t/new"}, {"f", "t/new/a", 1, 1}, {"f", "t/new/b", 5, 5}, {"f", "t/new/fresh", 6, 6}},
       {"changed f t/new/b size mtime", "added f t/new/fresh", "moved d t/old -> t/new", "removed f t/old/gone"}},
      {"a file that became a directory",
       {{"d", "t"}, {"f", "t/x", 1, 1}},
       {{"d", "t"}, {"d", "t/x"}},
       {"removed f t/x", "added d t/x"}},
      {"byte-wise path order: a blank sorts before a slash",
       {{"d", "t"}},
       {{"d", "t"}, {"d", "t/a"}, {"f", "t/a/x", 1, 1}, {"f", "t/a b", 2, 2}, {"f", "t/a0", 3, 3}},
       {"added d t/a", "added f t/a b", "added f t/a/x", "added f t/a0"}},
      {"comments and marks, when asked for",
       {{"d", "t", 0, 0, 0, "top"}, {"f", "t/a", 1, 1, 0, "old words"}, {"f", "t/b", 2, 2}},
       {{"d", "t", 0, 0, 0, "top"}, {"f", "t/a", 1, 1, 0, "new words"}, {"f", "t/b", 2, 2, 0, "", true}},
       {"user f t/a comment", "user f t/b mark"},
       true},
      {"comments and marks are not changes by default",
       {{"d", "t"}, {"f", "t/a", 1, 1, 0, "old words"}},
       {{"d", "t"}, {"f", "t/a", 1, 1, 0, "", true}},
       {}},
  };
  // Each case builds both tables afresh, so the cases share no state.
  for (const Case& c : cases) {
    const EntryTable old_table = table_of(c.old_tree);
    const EntryTable new_table = table_of(c.new_tree);
    const CatalogueDiff diff(old_table, new_table, c.user_data);
    EXPECT_EQ(changes(diff), c.expected) << c.name;
    // equal() must hold exactly when no line is printed, and total() must count each printed line
    // once, user lines included.
    EXPECT_EQ(diff.equal(), c.expected.empty()) << c.name;
    EXPECT_EQ(diff.counts().total(), c.expected.size()) << c.name;
  }
}

// The diff also pairs new entries with old ones. old_of and new_of must undo each other, and
// match_of tells how the pair was made: by a shared path, as a move found directly, or by moving
// along inside a moved parent, as t/new/a does with t/new.
TEST(CatalogueDiff, EveryNewEntryKnowsTheOldOneItContinues) {
  const EntryTable old_table = table_of({{"d", "t"},
                                         {"d", "t/old"},
                                         {"f", "t/old/a", 1, 1},
                                         {"f", "t/loose", 9, 9},
                                         {"f", "t/same", 3, 3},
                                         {"f", "t/gone", 4, 4}});
  // t/found continues t/loose because it has the same size, 9, and the same time, 9, under a new
  // name; t/gone has no counterpart.
  const EntryTable new_table =
      table_of({{"d", "t"}, {"d", "t/new"}, {"f", "t/new/a", 1, 1}, {"f", "t/found", 9, 9}, {"f", "t/same", 3, 3}});
  const CatalogueDiff diff(old_table, new_table);
  struct Expect {
    const char* new_path;
    const char* old_path;
    CatalogueDiff::Match how;
  } expected[] = {
      {"t", "t", CatalogueDiff::Match::path},
      {"t/new", "t/old", CatalogueDiff::Match::moved},
      {"t/new/a", "t/old/a", CatalogueDiff::Match::moved_along},
      {"t/found", "t/loose", CatalogueDiff::Match::moved},
      {"t/same", "t/same", CatalogueDiff::Match::path},
  };
  for (const Expect& e : expected) {
    const uint32_t n = new_table.find_path(e.new_path);
    ASSERT_NE(n, EntryTable::NONE) << e.new_path;
    EXPECT_EQ(old_table.path(diff.old_of(n)), e.old_path) << e.new_path;
    EXPECT_EQ(diff.match_of(n), e.how) << e.new_path;
    // Going to the old entry and back again must land on the same new entry.
    EXPECT_EQ(diff.new_of(diff.old_of(n)), n) << e.new_path;
  }
  // An old entry that nothing continues maps to EntryTable::NONE.
  EXPECT_EQ(diff.new_of(old_table.find_path("t/gone")), EntryTable::NONE);
}

TEST(CatalogueDiff, ADeepChainIsComparedWithoutRecursion) {
  // 100,000 levels on either side, one file changed at the bottom.
  auto chain = [](uint64_t size) {
    EntryTable t;
    DirEntry d;
    d.name = "d";
    d.name_len = 1;
    uint32_t at = EntryTable::NONE;
    // at starts as NONE, so the first directory is top-level and each later one is added under the
    // one before it.
    for (int i = 0; i < 100000; ++i) at = t.add_dir(at, d);
    FileEntry f;
    f.name = "f";
    f.name_len = 1;
    f.size = size;
    // The file sits under the deepest directory; only its size differs between the two chains.
    t.add_file(at, f);
    t.finish();
    return t;
  };
  const EntryTable old_table = chain(1);
  const EntryTable new_table = chain(2);
  const CatalogueDiff diff(old_table, new_table);
  std::vector<std::string> paths;
  diff.walk([&](const CatalogueDiff::Change&, const std::string& path) {
    paths.push_back(path);
    return true;
  });
  ASSERT_EQ(paths.size(), 1u);
  // 100,000 names "d", 100,000 slashes (99,999 between the directories and one before the file)
  // and the name "f" make 200,001 bytes.
  EXPECT_EQ(paths[0].size(), 200001u);
  EXPECT_EQ(diff.counts().changed, 1u);
}

// Drives cat_write_change through a pipe and checks the exact text. Fields are tab-separated, and
// a tab in a name or a newline in a comment is written as a backslash escape. Checksums are
// written as hex, and a user change prints as "comment" or "mark" with its old and new values.
TEST(CatalogueDiffLines, AreTabSeparatedWithTheOldAndNewValues) {
  const EntryTable old_table =
      table_of({{"d", "t"}, {"f", "t/a\tb", 10, 100, 'A', "was\nhere"}, {"f", "t/m", 5, 50}, {"f", "t/gone", 1, 1}});
  const EntryTable new_table =
      table_of({{"d", "t"}, {"f", "t/a\tb", 12, 120, 'B', "is"}, {"d", "t/n"}, {"f", "t/n/m", 5, 50, 0, "", true}});
  // User data is on, so the comment and mark differences are reported.
  const CatalogueDiff diff(old_table, new_table, true);
  int pipe_fds[2];
  // CatOutput writes to the write end of the pipe, and the test reads the text back from the read
  // end.
  ASSERT_EQ(pipe(pipe_fds), 0);
  {
    CatOutput out(pipe_fds[1]);
    diff.walk([&](const CatalogueDiff::Change& c, const std::string& path) {
      cat_write_change(out, diff, c, path);
      return true;
    });
  }
  // read returns 0 only once every write end is closed; without this close, the loop below would
  // block.
  close(pipe_fds[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  close(pipe_fds[0]);
  // Lines come in byte-wise path order: "t/a\tb", t/gone, t/m, t/n, t/n/m. The size, time and
  // checksum differences share one line, and the comment gets its own. The moved line gives the
  // old path and then the new one, and the mark goes from 0 to 1.
  EXPECT_EQ(text, "changed\tf\tt/a\\tb\tsize\t10\t12\tmtime\t100\t120\tchecksum\t" +
                      std::string("41414141414141414141414141414141\t42424242424242424242424242424242\n") +
                      "comment\tf\tt/a\\tb\twas\\nhere\tis\n"
                      "removed\tf\tt/gone\n"
                      "moved\tf\tt/m\tt/n/m\n"
                      "added\td\tt/n\n"
                      "mark\tf\tt/n/m\t0\t1\n");
  // The comment and the mark are counted as two.
  EXPECT_EQ(cat_change_summary(diff.counts(), true), "added 1, removed 1, changed 1, moved 1, comments or marks 2");
}
