// File checksums: the values xxhsum -H2 prints, what is never opened, a
// file that changes while it is read; the hashing sink keeps the order of
// the entries whatever order the readers finish in, reports what it cannot
// read and stops when asked. And where a folder lies (SourceProbe), from a
// mount table and link folders of the test's own.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "catalogue/EntrySink.h"
#include "catalogue/source_text.h"
#include "i18n/i18n.h"
#include "scan/HashingSink.h"
#include "scan/SourceProbe.h"
#include "scan/file_checksum.h"

namespace {

class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/vantis-sums-XXXXXX";
    if (mkdtemp(pattern)) path = pattern;
  }
  ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
  std::string path;
};

// Writes bytes to path, creating or truncating it. The ASSERTs return only from this helper, not
// from the calling test, so a failed write shows up later as a wrong result.
void write_file(const std::string& path, const std::string& bytes) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0) << path;
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(fd);
}

// The buffer holds two characters per checksum byte plus the terminating null. The return copies
// it into a std::string before the array goes out of scope.
std::string hex(const unsigned char* sum) {
  char out[2 * CHECKSUM_BYTES + 1];
  format_checksum(out, sum);
  return out;
}

// Byte i is i % 251, so the content is not all one byte value. For example, byte 250 is 250 and
// byte 251 starts again at 0.
std::string pattern(size_t n) {
  std::string bytes(n, '\0');
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(i % 251);
  return bytes;
}

// What reaches the sink after the hashing one, in order.
class Recorder : public EntrySink {
 public:
  // events holds one line per call in the order it arrived; sums holds one checksum per add_file,
  // in hex, or "-" if the entry had none.
  std::vector<std::string> events;
  std::vector<std::string> sums;
  void open_dir(const DirEntry& d) override { events.push_back("open " + std::string(d.name, d.name_len)); }
  // The answer depends on the event count after this push: true when it is even, false when it is
  // odd. In the HashingSink test, 44 events come before the closes, so the first close makes 45
  // (false) and the second makes 46 (true).
  bool close_dir() override {
    events.push_back("close");
    return events.size() % 2 == 0;
  }
  void add_file(const FileEntry& f) override {
    events.push_back("file " + std::string(f.name, f.name_len) + " " + std::string(f.comment, f.comment_len));
    sums.push_back(f.checksum ? hex(f.checksum) : "-");
  }
  void entry_unreadable(const char* name, size_t n) override { events.push_back("unreadable " + std::string(name, n)); }
};

// f.name points into the caller's string, not a copy. f.checksum is left as FileEntry sets it by
// default, so the sink under test has to compute the checksum itself.
FileEntry file(const std::string& name, uint64_t size, const char* comment = "") {
  FileEntry f;
  f.name = name.data();
  f.name_len = name.size();
  f.size = size;
  f.comment = comment;
  f.comment_len = std::strlen(comment);
  return f;
}

DirEntry dir(const char* name) {
  DirEntry d;
  d.name = name;
  d.name_len = std::strlen(name);
  return d;
}

}  // namespace

// Each case is checked twice: once by reading the file from disk and once with checksum_bytes on
// the same bytes in memory. Both must give the same expected value.
TEST(FileChecksum, IsWhatXxhsumH2Prints) {
  TempDir t;
  const struct {
    std::string bytes;
    const char* expected;
  } cases[] = {
      {"", "99aa06d3014798d86001c324468d497f"},
      {"abc", "06b05ab6733a618578af5f94892f3950"},
      // Longer than the read buffer, not a whole number of its pieces.
      {pattern(3 * 1024 * 1024 + 17), "a8d2aaa87f9b2799fb45fcd49e8371b7"},
  };
  // One buffer is shared by every case, so checksum_file must work with a buffer that an earlier,
  // differently sized call has already used.
  std::vector<char> buffer;
  for (const auto& c : cases) {
    const std::string path = t.path + "/f";
    write_file(path, c.bytes);
    unsigned char sum[CHECKSUM_BYTES];
    // error starts at -1, so finding 0 afterwards proves that checksum_file set it.
    int error = -1;
    EXPECT_EQ(checksum_file(path.c_str(), sum, error, buffer, c.bytes.size()), ChecksumResult::done);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(hex(sum), c.expected) << c.bytes.size() << " bytes";
    unsigned char memory[CHECKSUM_BYTES];
    checksum_bytes(c.bytes.data(), c.bytes.size(), memory);
    EXPECT_EQ(hex(memory), c.expected);
  }
}

// A symlink, a fifo, a directory and a missing name are each tried, then the 5-byte file is tried
// with a listed size of 4 and then 5. Only the file listed at its true size gives done. The other
// three kinds give not_regular with error 0, and the missing name gives unreadable with ENOENT.
TEST(FileChecksum, OnlyRegularFilesOfTheListedSizeAreRead) {
  TempDir t;
  write_file(t.path + "/file", "12345");
  ASSERT_EQ(symlink("file", (t.path + "/link").c_str()), 0);
  // Opening a pipe without a writer would wait forever: it must not be opened.
  ASSERT_EQ(mkfifo((t.path + "/pipe").c_str(), 0644), 0);
  ASSERT_EQ(mkdir((t.path + "/dir").c_str(), 0755), 0);
  const struct {
    const char* name;
    uint64_t size;
    ChecksumResult result;
    int error;
  } cases[] = {
      {"link", UINT64_MAX, ChecksumResult::not_regular, 0},
      {"pipe", UINT64_MAX, ChecksumResult::not_regular, 0},
      {"dir", UINT64_MAX, ChecksumResult::not_regular, 0},
      {"gone", UINT64_MAX, ChecksumResult::unreadable, ENOENT},
      {"file", 4, ChecksumResult::changed, 0},
      {"file", 5, ChecksumResult::done, 0},
  };
  std::vector<char> buffer;
  for (const auto& c : cases) {
    unsigned char sum[CHECKSUM_BYTES];
    int error = -1;
    EXPECT_EQ(checksum_file((t.path + "/" + c.name).c_str(), sum, error, buffer, c.size), c.result) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
  }
  // Asked to stop, it reads nothing.
  std::atomic<bool> stop{true};
  unsigned char sum[CHECKSUM_BYTES];
  int error = 0;
  EXPECT_EQ(checksum_file((t.path + "/file").c_str(), sum, error, buffer, 5, nullptr, &stop),
            ChecksumResult::unreadable);
  EXPECT_EQ(error, EINTR);
}

// Every third file is 2 MiB and the rest are only i bytes long. Large and tiny files therefore
// alternate, and readers working in parallel finish out of submission order.
TEST(HashingSink, EntriesGoOnInTheirOrderWithTheirChecksums) {
  TempDir t;
  ASSERT_EQ(mkdir((t.path + "/sub").c_str(), 0755), 0);
  // Sizes that make the readers finish out of order.
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i) {
    names.push_back("f" + std::to_string(i));
    write_file(t.path + "/sub/" + names.back(), pattern(i % 3 == 0 ? 2 * 1024 * 1024 : static_cast<size_t>(i)));
  }
  Recorder next;
  // Few waiting entries: the producer must wait for the readers too.
  HashingSink sink(t.path + "/", next, 2, 5);
  sink.open_dir(dir("top"));
  sink.open_dir(dir("sub"));
  std::vector<std::string> expected_events = {"open top", "open sub"};
  std::vector<std::string> expected_sums;
  unsigned char given[CHECKSUM_BYTES];
  // Entry 7 arrives with a checksum already set, made of 0xab bytes. Its expected sum is that
  // given value, which the sink must pass on rather than recompute.
  std::memset(given, 0xab, sizeof given);
  for (size_t i = 0; i < names.size(); ++i) {
    // This uses the same size rule as the files written above, so the computed sum matches what is
    // on disk.
    const std::string bytes = pattern(i % 3 == 0 ? 2 * 1024 * 1024 : i);
    FileEntry f = file(names[i], bytes.size(), "c");
    if (i == 7) f.checksum = given;
    sink.add_file(f);
    expected_events.push_back("file " + names[i] + " c");
    unsigned char sum[CHECKSUM_BYTES];
    checksum_bytes(bytes.data(), bytes.size(), sum);
    expected_sums.push_back(i == 7 ? hex(given) : hex(sum));
  }
  sink.entry_unreadable("locked", 6);
  // No file named "vanished" was written. It still reaches the recorder, as "file vanished " with
  // sum "-", and it is recorded once as a problem with ENOENT.
  sink.add_file(file("vanished", 3));
  EXPECT_TRUE(sink.close_dir());
  EXPECT_TRUE(sink.close_dir());
  // The checks on the recorder and on problems() come after finish().
  sink.finish();
  expected_events.insert(expected_events.end(), {"unreadable locked", "file vanished ", "close", "close"});
  expected_sums.push_back("-");
  EXPECT_EQ(next.events, expected_events);
  EXPECT_EQ(next.sums, expected_sums);
  ASSERT_EQ(sink.problems().size(), 1u);
  // The problem path is the sink's root followed by "sub/vanished", without "top". So the first
  // open_dir names the root itself and adds nothing to the path.
  EXPECT_EQ(sink.problems()[0].path, t.path + "/sub/vanished");
  EXPECT_EQ(sink.problems()[0].error, ENOENT);
  // The recorder kept one of the two directories.
  EXPECT_EQ(sink.dropped_dirs(), 1u);
}

// stop() comes before any file is added, then abandon() ends the sink. Of the twenty 1 MiB files,
// at most a few events may reach the recorder beyond "open top", so the bound is five in all.
TEST(HashingSink, StoppedItHandsOnNothingMoreAndEndsAtOnce) {
  TempDir t;
  for (int i = 0; i < 20; ++i) write_file(t.path + "/f" + std::to_string(i), pattern(1024 * 1024));
  Recorder next;
  HashingSink sink(t.path, next, 2, 4);
  sink.open_dir(dir("top"));
  sink.stop();
  for (int i = 0; i < 20; ++i) sink.add_file(file("f" + std::to_string(i), 1024 * 1024));
  sink.abandon();
  EXPECT_LE(next.events.size(), 5u);
}

// sdz1 and sdz2 are plain files used as devices, with link folders pointing at them. The label
// link's name holds a literal backslash escape, which the probe must turn into a space.
TEST(SourceProbe, FindsTheFileSystemFromTheMountTableAndItsLinks) {
  TempDir t;
  const std::string dir = t.path + "/mnt/disk";
  ASSERT_EQ(system(("mkdir -p '" + dir + "/sub' '" + t.path + "/by-uuid' '" + t.path + "/by-label'").c_str()), 0);
  write_file(t.path + "/sdz1", "");
  write_file(t.path + "/sdz2", "");
  ASSERT_EQ(symlink((t.path + "/sdz1").c_str(), (t.path + "/by-uuid/1234-ABCD").c_str()), 0);
  ASSERT_EQ(symlink((t.path + "/sdz2").c_str(), (t.path + "/by-uuid/OTHER").c_str()), 0);
  ASSERT_EQ(symlink((t.path + "/sdz1").c_str(), (t.path + "/by-label/Mano\\x20diskas").c_str()), 0);
  struct stat st;
  ASSERT_EQ(stat(dir.c_str(), &st), 0);
  const std::string numbers = std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev));
  // The longest mount point above the folder wins; blanks in it are escaped.
  write_file(t.path + "/mountinfo", "1 0 " + numbers + " / / rw - ext4 " + t.path + "/sdz2 rw\n" + "2 1 9:9 / " +
                                        t.path + "/mnt rw - ext4 /dev/other rw\n" + "3 1 " + numbers + " / " + t.path +
                                        "/mnt rw shared:1 - ext4 " + t.path + "/sdz1 rw\n");
  // The mount table and link folders all point into the temporary folder. read_devices is off, so
  // the probe reads only these places.
  SourceProbe::Places places;
  places.mount_table = t.path + "/mountinfo";
  places.by_uuid = t.path + "/by-uuid";
  places.by_label = t.path + "/by-label";
  places.read_devices = false;
  CatalogueSource s;
  // The path is given as dir + "/sub/..", and s.path must come back as plain dir. Of the two
  // matching mounts, "/mnt" is longer than "/", so sdz1 is chosen, and its links give 1234-ABCD
  // and the label.
  ASSERT_EQ(SourceProbe(places).probe(dir + "/sub/..", s), 0);
  EXPECT_TRUE(s.known);
  EXPECT_EQ(s.path, FXString(dir.c_str()));
  EXPECT_STREQ(s.fs_uuid.text(), "1234-ABCD");
  EXPECT_STREQ(s.fs_label.text(), "Mano diskas");
  EXPECT_TRUE(s.space_known);
  EXPECT_GT(s.total_bytes, 0u);
  EXPECT_LE(s.free_bytes, s.total_bytes);
  EXPECT_FALSE(s.host.empty());
  EXPECT_GT(s.scan_time, 0);

  CatalogueSource gone;
  // A missing path gives ENOENT, and a regular file gives ENOTDIR.
  EXPECT_EQ(SourceProbe(places).probe(t.path + "/nowhere", gone), ENOENT);
  EXPECT_EQ(SourceProbe(places).probe(t.path + "/sdz1", gone), ENOTDIR);
}

TEST(SourceProbe, AnotherFileSystemIsOneWhoseUuidIsNotTheRecordedOne) {
  // Each source is marked known, with the given UUID.
  auto source = [](const char* uuid) {
    CatalogueSource s;
    s.known = true;
    s.fs_uuid = uuid;
    return s;
  };
  const struct {
    CatalogueSource recorded;
    CatalogueSource now;
    bool other;
  } cases[] = {
      {source("A"), source("A"), false}, {source("A"), source("B"), true},        {source("A"), source(""), true},
      {source(""), source("B"), false},  {CatalogueSource(), source("B"), false},
  };
  // The file system counts as another one only when the recorded source is known and has a UUID.
  // Then a different UUID, or an empty current one, counts as another. An empty recorded UUID, or
  // a default source, never does.
  for (const auto& c : cases)
    EXPECT_EQ(SourceProbe::other_file_system(c.recorded, c.now), c.other)
        << c.recorded.fs_uuid.text() << " / " << c.now.fs_uuid.text();
}

TEST(SourceText, TellsEveryKnownFact) {
  // A default CatalogueSource gets the fixed text of string 337.
  EXPECT_STREQ(source_description(CatalogueSource()).text(), getstring(337));
  CatalogueSource s;
  s.known = true;
  s.path = "/media/Diskas";
  s.host = "namai";
  s.fs_label = "Mano\xff";
  s.space_known = true;
  // 1000204886016 bytes divided by 2^30 is about 931.51, which is shown with a decimal comma as
  // "931,5 GiB". The full count appears with comma thousands separators.
  s.total_bytes = 1000204886016ull;
  s.free_bytes = 1536;
  s.scan_time = 0;
  const std::string text = source_description(s).text();
  EXPECT_NE(text.find("/media/Diskas"), std::string::npos) << text;
  EXPECT_NE(text.find("namai"), std::string::npos) << text;
  EXPECT_EQ(text.find("UUID"), std::string::npos) << "no UUID is known: " << text;
  // The label's byte 0xff is not valid UTF-8. It must appear as the replacement sequence shown
  // rather than be dropped.
  EXPECT_NE(text.find("Mano\xEF\xBF\xBD"), std::string::npos) << text;
  EXPECT_NE(text.find("1,000,204,886,016 B (931,5 GiB)"), std::string::npos) << text;
  EXPECT_NE(text.find("1,536 B (1,5 KiB)"), std::string::npos) << text;

  const struct {
    uint64_t bytes;
    const char* text;
  } sizes[] = {{0, "0 B"}, {1023, "1023 B"}, {1024, "1,0 KiB"}, {1048575, "1,0 MiB"}, {UINT64_MAX, "16,0 EiB"}};
  for (const auto& c : sizes) EXPECT_STREQ(binary_size(c.bytes).text(), c.text) << c.bytes;
}
