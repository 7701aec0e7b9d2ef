// Reading disk-usage tools' JSON exports into catalogues: what comes in and
// what is left out and counted; every fault, as a table, with its offset;
// every truncation; names with every byte value; any depth; and vantis-cat
// import, which writes a catalogue only from a whole good export.

#include <gtest/gtest.h>
#include <zlib.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "branding.h"
#include "cat/cat_import.h"
#include "cat/cat_jobs.h"
#include "catalogue/EntrySink.h"
#include "exchange/NcduImport.h"
#include "gui_harness.h"
#include "i18n/i18n.h"
#include "shared_icons.h"
#include "test_support.h"
#include "vantis.h"
#include "widgets/CustomFXTreeList.h"

namespace {

using Failure = NcduImport::Failure;
using JsonError = JsonReader::Error;

// What a producer hands over, one word per call: "d:name", "f:name:size:mtime", "]".
class Recorder : public EntrySink {
 public:
  // Each call appends one event word. The recorded sequence is what the tests compare.
  void open_dir(const DirEntry& d) override { events.push_back("d:" + std::string(d.name, d.name_len)); }
  bool close_dir() override {
    events.push_back("]");
    return true;
  }
  void add_file(const FileEntry& f) override {
    events.push_back("f:" + std::string(f.name, f.name_len) + ":" + std::to_string(f.size) + ":" +
                     std::to_string(f.mtime));
  }
  std::vector<std::string> events;
};

// A copy of everything the reader reports after `run`, so the reader and sink need not outlive
// `import`.
struct Imported {
  bool ok = false;
  Failure failure = Failure::none;
  JsonError json = JsonError::none;
  uint64_t offset = 0;
  std::string field;
  ImportCounts counts;
  std::vector<std::string> events;
};

// Feeds `doc` in pieces of `block` bytes, or all at once when `block` is 0, and returns false once
// every byte has been handed out. For example, 10 bytes with block 4 go out as 4, 4 and 2, then
// false.
Imported import(const std::string& doc, size_t block = 0, const NcduImport::Limits& limits = NcduImport::Limits()) {
  size_t at = 0;
  auto blocks = [&](const char*& bytes, size_t& n) {
    if (at >= doc.size()) return false;
    bytes = doc.data() + at;
    n = block ? std::min(block, doc.size() - at) : doc.size() - at;
    at += n;
    return true;
  };
  Recorder sink;
  NcduImport reader(blocks, sink, limits);
  Imported out;
  out.ok = reader.run();
  out.failure = reader.failure();
  out.json = reader.json_error();
  out.offset = reader.offset();
  out.field = reader.field();
  out.counts = reader.counts();
  out.events = sink.events;
  return out;
}

// The export's opening array: versions 1 and 2, a metadata object, and a comma, so a tree can
// follow.
const std::string HEAD = "[1,2,{\"progname\":\"ncdu\",\"progver\":\"1.18\",\"timestamp\":1797252638},\n";

// What ncdu -o -e writes for a small tree, and the flags it and gdu set on
// entries they left out or could not read.
const std::string SAMPLE =
    HEAD +
    "[{\"name\":\"/tmp/i22/t\",\"asize\":4096,\"dsize\":4096,\"dev\":65024,\"uid\":0,\"gid\":0,\"mode\":16877,"
    "\"mtime\":1797252638},\n"
    "{\"name\":\"fifo\",\"uid\":0,\"gid\":0,\"mode\":4516,\"mtime\":1797252638,\"notreg\":true},\n"
    "[{\"name\":\"empty\",\"asize\":4096,\"dsize\":4096,\"mtime\":1797252638}],\n"
    "{\"name\":\"link\",\"asize\":5,\"uid\":0,\"gid\":0,\"mode\":41471,\"mtime\":1797252638,\"notreg\":true},\n"
    "[{\"name\":\"sub\",\"asize\":4096,\"dsize\":4096,\"mtime\":1797252638},\n"
    "{\"name\":\"w\\u0001e\\tq\\\"b\\\\s\xff\xfe.txt\",\"asize\":5,\"dsize\":4096,\"mtime\":1797252638},\n"
    "{\"name\":\"big\",\"asize\":5000,\"dsize\":8192,\"mtime\":1299215167}],\n"
    "{\"name\":\"proc\",\"excluded\":\"otherfs\"},\n"
    "[{\"name\":\"locked\",\"read_error\":true},{\"name\":\"inside\",\"asize\":9}],\n"
    "{\"name\":\"secret\",\"read_error\":true,\"asize\":3},\n"
    "{\"name\":\"hard\",\"asize\":5,\"ino\":10953135,\"hlnkc\":true,\"nlink\":2,\"future\":{\"a\":[1,{}]}}]]\n";

// From SAMPLE, proc (excluded) and the unreadable directory `locked` with its child, plus
// `secret`, are left out: excluded 1, unreadable 2. dirs 3 are t, empty and sub. files 5 are fifo,
// link, the escaped name, big and hard. bytes 0+5+5+5000+5 = 5015 use asize, not dsize. `hard` has
// no mtime, gives 0 and is the one counted without_mtime. Its unknown `future` value is skipped.
TEST(NcduImport, ReadsWhatTheToolsWriteAndLeavesOutWhatTheyFlag) {
  const Imported r = import(SAMPLE);
  ASSERT_TRUE(r.ok) << static_cast<int>(r.failure) << " at " << r.offset;
  const std::vector<std::string> expected = {
      "d:t", "f:fifo:0:1797252638", "d:empty", "]", "f:link:5:1797252638", "d:sub",
      "f:w\x01" "e\tq\"b\\s\xff\xfe.txt:5:1797252638", "f:big:5000:1299215167", "]", "f:hard:5:0", "]"};
  EXPECT_EQ(r.events, expected);
  EXPECT_EQ(r.counts.dirs, 3u);
  EXPECT_EQ(r.counts.files, 5u);
  EXPECT_EQ(r.counts.bytes, 5015u);
  EXPECT_EQ(r.counts.excluded, 1u);
  EXPECT_EQ(r.counts.unreadable, 2u);
  EXPECT_EQ(r.counts.without_mtime, 1u);
  // The same in blocks of every small size.
  for (size_t block = 1; block <= 7; ++block) EXPECT_EQ(import(SAMPLE, block).events, expected) << block;
}

// The top directory takes the last non-empty path component. A path made only of slashes becomes
// "/".
TEST(NcduImport, TopDirectoryIsNamedAfterTheLastComponent) {
  const struct {
    const char* path;
    const char* name;
  } cases[] = {{"/", "/"}, {"//", "/"}, {"/data", "data"}, {"/srv/data/", "data"}, {"data", "data"},
               {"a//b", "b"}, {".", "."}};
  for (const auto& c : cases) {
    EXPECT_EQ(NcduImport::top_name(c.path), c.name) << c.path;
    const Imported r = import(HEAD + "[{\"name\":\"" + c.path + "\"}]]");
    ASSERT_TRUE(r.ok) << c.path;
    EXPECT_EQ(r.events, (std::vector<std::string>{std::string("d:") + c.name, "]"})) << c.path;
  }
}

// One refused document, with the failure, JSON error, byte offset and field name the reader must
// report.
struct Fault {
  const char* what;
  std::string doc;
  Failure failure;
  JsonError json;
  uint64_t offset;
  const char* field;
};

// ROOT adds 14 bytes after HEAD: the bracket, the object with name r (12 bytes) and the comma.
// That is the 14 in ENTRY.
const std::string ROOT = HEAD + "[{\"name\":\"r\"},";
// Where the first entry after ROOT starts.
const uint64_t ENTRY = HEAD.size() + 14;

// Offsets point at the offending value or element. `{"name":` is 8 bytes, so a bad name is at
// ENTRY+8, and `{"name":"f","asize":` is 20 bytes, so a bad asize is at ENTRY+20. A missing name
// points at the entry's own start. In `[1,{}]`, the object where the minor version belongs is at
// 3.
std::vector<Fault> faults() {
  return {
      {"not JSON at all", "<?xml?>", Failure::json, JsonError::syntax, 0, ""},
      {"an object", "{\"name\":\"r\"}", Failure::not_export, JsonError::none, 0, ""},
      {"no version", "[\"ncdu\"]", Failure::not_export, JsonError::none, 1, ""},
      {"a negative version", "[-1,0,{}]", Failure::not_export, JsonError::none, 1, ""},
      {"another major version", "[2,0,{},[{\"name\":\"r\"}]]", Failure::version, JsonError::none, 1, ""},
      {"a huge major version", "[18446744073709551617,0,{}]", Failure::version, JsonError::none, 1, ""},
      {"no minor version", "[1,{}]", Failure::not_export, JsonError::none, 3, ""},
      {"metadata that is no object", "[1,0,[],[{\"name\":\"r\"}]]", Failure::not_export, JsonError::none, 5, ""},
      {"no tree", "[1,0,{}]", Failure::structure, JsonError::none, 7, ""},
      {"a root that is a file", HEAD + "{\"name\":\"r\"}]", Failure::structure, JsonError::none, HEAD.size(), ""},
      {"a directory without its object", HEAD + "[[{\"name\":\"r\"}]]]", Failure::structure, JsonError::none,
       HEAD.size() + 1, ""},
      {"a number among the entries", ROOT + "5]]", Failure::structure, JsonError::none, ENTRY, ""},
      {"a text among the entries", ROOT + "\"f\"]]", Failure::structure, JsonError::none, ENTRY, ""},
      {"a subdirectory without its object", ROOT + "[[]]]]", Failure::structure, JsonError::none, ENTRY + 1, ""},
      {"an unclosed tree", ROOT + "{\"name\":\"f\"}", Failure::json, JsonError::truncated, ENTRY + 12, ""},
      {"one bracket too many", ROOT + "{\"name\":\"f\"}]]]", Failure::json, JsonError::syntax, ENTRY + 14, ""},
      {"a closing brace for a bracket", ROOT + "{\"name\":\"f\"}}]", Failure::json, JsonError::syntax,
       ENTRY + 12, ""},
      {"garbage after the export", ROOT + "{\"name\":\"f\"}]] x", Failure::json, JsonError::syntax, ENTRY + 15, ""},
      {"a name that is a number", ROOT + "{\"name\":5}]]", Failure::wrong_type, JsonError::none, ENTRY + 8, "name"},
      {"a size that is a text", ROOT + "{\"name\":\"f\",\"asize\":\"5\"}]]", Failure::wrong_type,
       JsonError::none, ENTRY + 20, "asize"},
      {"a time that is a flag", ROOT + "{\"name\":\"f\",\"mtime\":true}]]", Failure::wrong_type,
       JsonError::none, ENTRY + 20, "mtime"},
      {"a read error that is a text", ROOT + "{\"name\":\"f\",\"read_error\":\"yes\"}]]", Failure::wrong_type,
       JsonError::none, ENTRY + 25, "read_error"},
      {"an exclusion that is a number", ROOT + "{\"name\":\"f\",\"excluded\":1}]]", Failure::wrong_type,
       JsonError::none, ENTRY + 23, "excluded"},
      {"a fractional size", ROOT + "{\"name\":\"f\",\"asize\":1.5}]]", Failure::bad_number, JsonError::none,
       ENTRY + 20, "asize"},
      {"a size beyond 64 bits", ROOT + "{\"name\":\"f\",\"asize\":18446744073709551616}]]", Failure::bad_number,
       JsonError::none, ENTRY + 20, "asize"},
      {"a negative size", ROOT + "{\"name\":\"f\",\"asize\":-1}]]", Failure::negative, JsonError::none,
       ENTRY + 20, "asize"},
      {"a time in exponent form", ROOT + "{\"name\":\"f\",\"mtime\":1e9}]]", Failure::bad_number,
       JsonError::none, ENTRY + 20, "mtime"},
      {"a time beyond 64 bits", ROOT + "{\"name\":\"f\",\"mtime\":-99999999999999999999}]]", Failure::bad_number,
       JsonError::none, ENTRY + 20, "mtime"},
      {"an entry without a name", ROOT + "{\"asize\":1}]]", Failure::no_name, JsonError::none, ENTRY, ""},
      {"a root without a name", HEAD + "[{\"asize\":1}]]", Failure::no_name, JsonError::none, HEAD.size() + 1, ""},
      {"an empty name", ROOT + "{\"name\":\"\"}]]", Failure::bad_name, JsonError::none, ENTRY + 8, ""},
      {"an empty top name", HEAD + "[{\"name\":\"\"}]]", Failure::bad_name, JsonError::none, HEAD.size() + 9, ""},
      {"a name with a slash", ROOT + "{\"name\":\"a/b\"}]]", Failure::bad_name, JsonError::none, ENTRY + 8, ""},
      {"a name with a zero byte", ROOT + "{\"name\":\"a\\u0000b\"}]]", Failure::bad_name, JsonError::none,
       ENTRY + 8, ""},
      {"a name longer than the limit", ROOT + "{\"name\":\"" + std::string(65537, 'n') + "\"}]]", Failure::json,
       JsonError::too_long, ENTRY + 8, ""},
      {"a raw control character in a name", ROOT + "{\"name\":\"a\tb\"}]]", Failure::json,
       JsonError::control_character, ENTRY + 10, ""},
      {"a lone surrogate in a name", ROOT + "{\"name\":\"\\ud800\"}]]", Failure::json, JsonError::bad_escape,
       ENTRY + 9, ""},
      {"values nested too deep in metadata",
       "[1,0,{\"x\":" + std::string(300000, '[') + std::string(300000, ']') + "}]", Failure::json,
       JsonError::too_deep, 10 + NcduImport::Limits().max_depth + 2, ""},
  };
}

// Every row must match all four reported values, not just fail.
TEST(NcduImport, EveryFaultIsRefusedWithItsOffset) {
  for (const Fault& f : faults()) {
    const Imported r = import(f.doc);
    EXPECT_FALSE(r.ok) << f.what;
    EXPECT_EQ(r.failure, f.failure) << f.what;
    EXPECT_EQ(r.json, f.json) << f.what;
    EXPECT_EQ(r.offset, f.offset) << f.what;
    EXPECT_EQ(r.field, f.field) << f.what;
  }
}

// A transfer cut anywhere: the end of the data is the fault, never a crash
// and never a partial success.
TEST(NcduImport, EveryTruncationFailsWhereTheDataEnds) {
  // Every prefix from empty up to SAMPLE minus its last two bytes is truncated at exactly n. The
  // loop stops there because dropping only the trailing newline still leaves a whole export.
  for (size_t n = 0; n < SAMPLE.size() - 1; ++n) {
    const Imported r = import(SAMPLE.substr(0, n));
    ASSERT_FALSE(r.ok) << n;
    EXPECT_EQ(r.failure, Failure::json) << n;
    EXPECT_EQ(r.json, JsonError::truncated) << n;
    EXPECT_EQ(r.offset, n) << n;
  }
}

// Every byte a file system allows in a name, from a control character to a
// byte that is no UTF-8, comes in as it was.
TEST(NcduImport, NamesKeepEveryByteValue) {
  std::string doc = ROOT;
  std::vector<std::string> expected = {"d:r"};
  for (int b = 1; b <= 255; ++b) {
    if (b == '/') continue;
    std::string escaped;
    if (b < 0x20) {
      char u[8];
      std::snprintf(u, sizeof u, "\\u%04X", b);
      escaped = u;
    } else if (b == '"' || b == '\\') {
      escaped = std::string("\\") + static_cast<char>(b);
    } else {
      escaped = static_cast<char>(b);
    }
    // ROOT already ends in a comma, so only entries after the first need one.
    doc += std::string(b > 1 ? "," : "") + "{\"name\":\"<" + escaped + ">\",\"asize\":" + std::to_string(b) + "}";
    expected.push_back(std::string("f:<") + static_cast<char>(b) + ">:" + std::to_string(b) + ":0");
  }
  doc += "]]";
  expected.push_back("]");
  const Imported r = import(doc);
  ASSERT_TRUE(r.ok) << static_cast<int>(r.failure) << " at " << r.offset;
  EXPECT_EQ(r.events, expected);
}

// Times are clamped to the FXint range and counted. For example, 2147483648 is stored as INT_MAX
// with clamped_times 1, while 2147483647 itself is not counted. An mtime that is present never
// counts as without_mtime.
TEST(NcduImport, TimesOutsideTheCatalogueAreClampedAndCounted) {
  const struct {
    const char* mtime;
    FXint stored;
    bool clamped;
  } cases[] = {{"0", 0, false},
               {"2147483647", INT_MAX, false},
               {"2147483648", INT_MAX, true},
               {"18446744073709551615", INT_MAX, true},
               {"-5", -5, false},
               {"-2147483648", INT_MIN, false},
               {"-2147483649", INT_MIN, true}};
  for (const auto& c : cases) {
    const Imported r = import(ROOT + "{\"name\":\"f\",\"mtime\":" + c.mtime + "}]]");
    ASSERT_TRUE(r.ok) << c.mtime;
    EXPECT_EQ(r.events[1], "f:f:0:" + std::to_string(c.stored)) << c.mtime;
    EXPECT_EQ(r.counts.clamped_times, c.clamped ? 1u : 0u) << c.mtime;
    EXPECT_EQ(r.counts.without_mtime, 0u) << c.mtime;
  }
}

// Levels are counted, not recursed into: any depth the catalogue file takes
// back is read on a small stack, and one level more is refused.
TEST(NcduImport, DepthUpToTheCataloguesOwnLimit) {
  // Each level adds 14 bytes, `[{"name":"d"},`, and one file sits at the bottom. That gives one d
  // event and one ] per level plus the file: 2 × 100000 + 1 events, read in 64 KiB blocks on a 256
  // KiB stack.
  const size_t levels = 100000;
  std::string doc = HEAD;
  for (size_t i = 0; i < levels; ++i) doc += "[{\"name\":\"d\"},";
  doc += "{\"name\":\"f\",\"asize\":1}";
  doc += std::string(levels, ']') + "]";
  Imported r;
  run_on_small_stack([&] { r = import(doc, 1 << 16); }, 256 << 10);
  ASSERT_TRUE(r.ok) << static_cast<int>(r.failure) << " at " << r.offset;
  EXPECT_EQ(r.events.size(), 2 * levels + 1);
  EXPECT_EQ(r.counts.dirs, levels);

  // With the limit one below the depth, the read fails at the last level's opening bracket, 14 ×
  // 99999 bytes after HEAD.
  NcduImport::Limits limits;
  limits.max_depth = levels - 1;
  r = import(doc, 0, limits);
  EXPECT_EQ(r.failure, Failure::too_deep);
  EXPECT_EQ(r.offset, HEAD.size() + (levels - 1) * 14);
}

// ------------------------------------------------ from a descriptor, with messages

std::string gzip_bytes(const std::string& plain) {
  // Window bits 16 + 15 make zlib write a gzip header and trailer. The buffer is sized from
  // `deflateBound` plus slack so the single Z_FINISH call can write everything, then trimmed to
  // `total_out`.
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, 16 + 15, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, plain.size()) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
  z.avail_in = static_cast<uInt>(plain.size());
  z.next_out = reinterpret_cast<Bytef*>(&out[0]);
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Each test gets a fresh directory from `mkdtemp`, removed with everything in it in TearDown.
class ImportFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    create_shared_icons(test_app());
    char pattern[] = "/tmp/vantis-import-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    std::system(("rm -rf '" + dir + "'").c_str());
    delete_shared_icons();
  }

  std::string write(const std::string& name, const std::string& bytes) {
    const std::string path = dir + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
  }

  // The import of the file at path into a recorder; the message when it fails.
  bool run(const std::string& path, Recorder& sink, std::string& message, ImportCounts& counts) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    FXString text;
    const bool ok = import_ncdu_export(fd, sink, counts, text);
    ::close(fd);
    message = text.text();
    return ok;
  }

  // The directory's names sorted, without "." and "..". Used to show that an import leaves no
  // extra files behind.
  std::vector<std::string> files() {
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.' || (e->d_name[1] && (e->d_name[1] != '.' || e->d_name[2]))) names.push_back(e->d_name);
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string dir;
};

// A stream of two gzip members, split at byte 200, must give the same events as the plain and
// single-member forms.
TEST_F(ImportFiles, PlainGzipAndConsecutiveGzipMembersReadAlike) {
  const std::string half = SAMPLE.substr(0, 200);
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {{"plain.json", SAMPLE},
               {"one.json.gz", gzip_bytes(SAMPLE)},
               {"two.json.gz", gzip_bytes(half) + gzip_bytes(SAMPLE.substr(200))}};
  for (const auto& c : cases) {
    Recorder sink;
    std::string message;
    ImportCounts counts;
    EXPECT_TRUE(run(write(c.name, c.bytes), sink, message, counts)) << c.name << ": " << message;
    EXPECT_EQ(sink.events, import(SAMPLE).events) << c.name;
    EXPECT_EQ(counts.excluded, 1u) << c.name;
  }
}

TEST_F(ImportFiles, MessagesNameTheFaultAndItsOffset) {
  // The check sum at the end no longer fits the data before it.
  const std::string damaged = [] {
    std::string gz = gzip_bytes(SAMPLE);
    // Eight bytes from the end is the start of the gzip trailer's CRC-32, so only the check sum is
    // spoiled.
    gz[gz.size() - 8] ^= 0x55;
    return gz;
  }();
  // Only the text before the %s placeholder of message 303 is fixed, so the damaged case compares
  // just that prefix.
  const std::string gzip_fault = std::string(getstring(303)).substr(0, std::string(getstring(303)).find("%s"));
  const std::string cut = gzip_bytes(SAMPLE).substr(0, 100);
  const struct {
    const char* name;
    std::string bytes;
    std::string message;
  } cases[] = {
      {"bad.json", ROOT + "{\"name\":\"f\",\"asize\":-1}]]",
       FXString().format(getstring(288), std::to_string(ENTRY + 20).c_str(),
                         FXString().format(getstring(299), "asize").text())
           .text()},
      {"short.json", SAMPLE.substr(0, 37),
       FXString().format(getstring(288), "37", getstring(292)).text()},
      {"cut.json.gz", cut, FXString().format(getstring(303), "100").text()},
      {"damaged.json.gz", damaged, ""},
  };
  // Each message is built from the same string-table entries and arguments the importer uses, so
  // the exact text, including the offset, must match.
  for (const auto& c : cases) {
    Recorder sink;
    std::string message;
    ImportCounts counts;
    EXPECT_FALSE(run(write(c.name, c.bytes), sink, message, counts)) << c.name;
    if (c.message.empty())
      EXPECT_EQ(message.compare(0, gzip_fault.size(), gzip_fault), 0) << c.name << ": " << message;
    else
      EXPECT_EQ(message, c.message) << c.name;
  }
  Recorder sink;
  std::string message;
  ImportCounts counts;
  EXPECT_FALSE(run(dir, sink, message, counts));
  EXPECT_EQ(message, FXString().format(getstring(304), std::strerror(EISDIR)).text());
}

// vantis-cat import: a catalogue appears only from a whole good export, and
// loads as the export said; anything else leaves the directory as it was.
TEST_F(ImportFiles, CatImportWritesOnlyAWholeGoodExport) {
  // `out.vantis` starts as "previous". After every refused export it must still hold exactly that,
  // with no other file left beside it.
  const std::string out = dir + "/out.vantis";
  write("out.vantis", "previous");
  BrandingTexts texts;
  texts.disk = "Serveris /data";
  for (const Fault& f : faults()) {
    const std::string in = write("in.json", f.doc);
    CatImportOutcome r = cat_import(test_app(), in, out.c_str(), texts, nullptr);
    EXPECT_FALSE(r.written) << f.what;
    EXPECT_FALSE(r.error.empty()) << f.what;
    EXPECT_FALSE(r.error_in_output) << f.what;
    EXPECT_EQ(read_bytes(out), "previous") << f.what;
    EXPECT_EQ(files(), (std::vector<std::string>{"in.json", "out.vantis"})) << f.what;
  }
  const std::string in = write("in.json", gzip_bytes(SAMPLE));
  // A stop callback that returns true ends the import without writing and without an error.
  CatImportOutcome stopped = cat_import(test_app(), in, out.c_str(), texts, [] { return true; });
  EXPECT_FALSE(stopped.written);
  EXPECT_TRUE(stopped.error.empty());
  EXPECT_EQ(read_bytes(out), "previous");

  CatImportOutcome r = cat_import(test_app(), in, out.c_str(), texts, nullptr);
  ASSERT_TRUE(r.written) << r.error.text();
  EXPECT_EQ(r.counts.files, 5u);
  EXPECT_EQ(files(), (std::vector<std::string>{"in.json", "out.vantis"}));

  std::unique_ptr<FXMainWindow> shell(new FXMainWindow(test_app(), "loaded"));
  CustomFXTreeList* tree = new CustomFXTreeList(shell.get());
  BrandingTexts loaded;
  FXString error;
  ASSERT_TRUE(cat_load(test_app(), out.c_str(), *tree, loaded, error)) << error.text();
  EXPECT_EQ(loaded.disk, texts.disk);
  std::vector<std::string> entries;
  // `depth` gives the indentation, so the expected lines also check the nesting. Directory sizes
  // are sums of their files: sub 5 + 5000 = 5005, t 5015, empty 0. atime and ctime come back 0.
  for_each_item(*tree, [&](CustomFXTreeItem* item, int depth) {
    std::string line(static_cast<size_t>(depth), ' ');
    if (vn_dir* d = as_dir(item->getData()))
      line += "d " + std::string(d->name.text()) + " " + std::to_string(d->size);
    else if (vn_file* f = as_file(item->getData()))
      line += "f " + std::string(f->name.text()) + " " + std::to_string(f->size) + " " + std::to_string(f->utc_mtime) +
              " " + std::to_string(f->utc_atime) + " " + std::to_string(f->utc_ctime);
    entries.push_back(line);
  });
  const std::vector<std::string> expected = {
      "d t 5015", " f fifo 0 1797252638 0 0", " d empty 0", " f link 5 1797252638 0 0", " d sub 5005",
      "  f w\x01" "e\tq\"b\\s\xff\xfe.txt 5 1797252638 0 0", "  f big 5000 1299215167 0 0", " f hard 5 0 0 0"};
  EXPECT_EQ(entries, expected);
}

}  // namespace
