// The markup of catalogue files: entry tags, Base64 texts, and the three
// save jobs writing into a gzip stream.

#include <fcntl.h>
#include <fx.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "branding.h"
#include "catalogue/catalogue_tags.h"
#include "compress/ParallelGzipWriter.h"
#include "gui_harness.h"
#include "test_support.h"
#include "threads/SaveXml1AsyncOp.h"
#include "threads/SaveXmlAbstractOp.h"
#include "threads/SaveXmlEAsyncOp.h"
#include "threads/SaveXmlPAsyncOp.h"
#include "widgets/CustomFXTreeList.h"

namespace {

// One fixed time used for all three times; its hex form 4eb2e4c0 appears in the expected tags.
const FXint T = 0x4eb2e4c0;
// 54 bytes encode to exactly 72 Base64 characters, the length at which the encoder ends its output
// with a line feed.
const char* const NAME_54 = "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx";
const char* const BASE64_54 =
    "eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4\n";

struct FileCase {
  const char* what;
  vn_file file;
  const char* tag;
};

// A null comment leaves cmm out of the tag. The checksum is left at the record's default, and is
// set only where a test needs it.
vn_file make_file(const char* name, bool checked, FXulong size, FXint at, FXint mt, FXint ct,
                  const char* comment = nullptr) {
  vn_file f;
  f.name = vn_text(name);
  f.comment = vn_text(comment);
  f.checked = checked;
  f.size = size;
  f.utc_atime = at;
  f.utc_mtime = mt;
  f.utc_ctime = ct;
  return f;
}

vn_dir make_dir(const char* name, FXulong size, const char* comment = nullptr) {
  vn_dir d;
  d.name = vn_text(name);
  d.comment = vn_text(comment);
  d.size = size;
  return d;
}

TEST(CatalogueTags, FileTags) {
  // Attribute order is name, ch, s, at, mt, ct, cmm. ch appears only when marked and s only when
  // the size is non-zero. Sizes are in upper-case hex, and times are the lower-case hex of their
  // 32-bit pattern, so -1 gives ffffffff and INT_MIN gives 80000000.
  const FileCase cases[] = {
      {"marked abc of 255 bytes", make_file("abc", true, 255, T, T, T),
       "<file name=\"YWJj\" ch=\"t\" s=\"FF\" at=\"4eb2e4c0\" mt=\"4eb2e4c0\" ct=\"4eb2e4c0\"/>"},
      {"size 0, times 0, -1 and INT_MIN", make_file("a", false, 0, 0, -1, INT_MIN),
       "<file name=\"YQ==\" at=\"0\" mt=\"ffffffff\" ct=\"80000000\"/>"},
      {"largest size, comment last", make_file("ab", false, ~FXulong(0), 1, 0x10, 0x7fffffff, "abc"),
       "<file name=\"YWI=\" s=\"FFFFFFFFFFFFFFFF\" at=\"1\" mt=\"10\" ct=\"7fffffff\" cmm=\"YWJj\"/>"},
      {"size with inner zeros", make_file("abc", false, 0x100A0, 0, 0, 0),
       "<file name=\"YWJj\" s=\"100A0\" at=\"0\" mt=\"0\" ct=\"0\"/>"},
      {"empty name", make_file("", false, 0, 0, 0, 0), "<file name=\"\" at=\"0\" mt=\"0\" ct=\"0\"/>"},
      {"54-byte name ends its value with a line feed", make_file(NAME_54, false, 0, 0, 0, 0),
       "<file name=\"eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4\n\" at=\"0\" "
       "mt=\"0\" ct=\"0\"/>"},
      {"non-ASCII name and comment", make_file("ąžuolas.txt", false, 0, 0, 0, 0, "Čiurlionio „Jūra“"),
       "<file name=\"xIXFvnVvbGFzLnR4dA==\" at=\"0\" mt=\"0\" ct=\"0\" cmm=\"xIxpdXJsaW9uaW8g4oCeSsWrcmHigJw=\"/>"},
  };
  for (const FileCase& c : cases) {
    std::string out;
    append_file_tag(out, c.file);
    EXPECT_EQ(out, c.tag) << c.what;
  }
}

// What older catalogues lack is written only when there is something to
// say, after everything they have, so their files are saved as they were.
TEST(CatalogueTags, ChecksumAndUnreadableFlagComeLastAndOnlyWhenSet) {
  static const unsigned char SUM[CHECKSUM_BYTES] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                                                    0x08, 0x09, 0xab, 0xcd, 0xef, 0x10, 0xfe, 0xff};
  vn_file f = make_file("abc", true, 255, T, T, T, "abc");
  // Points at a static array, so the record's checksum pointer stays valid for the call.
  f.checksum = SUM;
  std::string out;
  append_file_tag(out, f);
  // h follows cmm, with the bytes in order as lower-case hex.
  EXPECT_EQ(out,
            "<file name=\"YWJj\" ch=\"t\" s=\"FF\" at=\"4eb2e4c0\" mt=\"4eb2e4c0\" ct=\"4eb2e4c0\" cmm=\"YWJj\" "
            "h=\"00010203040506070809abcdef10feff\"/>");
  vn_dir d = make_dir("abc", 4096, "abc");
  d.unreadable = true;
  out.clear();
  append_dir_start_tag(out, d);
  // u follows size and is written only when the directory is marked unreadable.
  EXPECT_EQ(out, "<dir name=\"YWJj\" c=\"YWJj\" size=\"1000\" u=\"t\">");
}

// A directory's comment attribute is c, where a file's is cmm; a zero size is left out.
TEST(CatalogueTags, DirTags) {
  struct DirCase {
    const char* what;
    vn_dir dir;
    const char* tag;
  } cases[] = {
      {"abc with comment, 4096 bytes", make_dir("abc", 4096, "abc"),
       "<dir name=\"YWJj\" c=\"YWJj\" size=\"1000\">"},
      {"size 0, no comment", make_dir("a", 0), "<dir name=\"YQ==\">"},
      {"non-ASCII name", make_dir("ąžuolas.txt", 0xABCDEF), "<dir name=\"xIXFvnVvbGFzLnR4dA==\" size=\"ABCDEF\">"},
  };
  for (const DirCase& c : cases) {
    std::string out;
    append_dir_start_tag(out, c.dir);
    EXPECT_EQ(out, c.tag) << c.what;
  }
  std::string end;
  append_dir_end_tag(end);
  EXPECT_EQ(end, "</dir>");
}

// A save formats a million tags into one reused buffer: once it has grown,
// a tag must not allocate.
TEST(CatalogueTags, AppendsWithoutReallocatingAReservedBuffer) {
  // A moved data pointer would show that some append reallocated. The three tags together fit well
  // inside the 4096 bytes reserved.
  std::string out = "<data>";
  out.reserve(4096);
  const char* before = out.data();
  vn_dir d = make_dir("ąžuolas.txt", 4096, "abc");
  vn_file f = make_file(NAME_54, true, 255, T, -1, 0, "abc");
  append_dir_start_tag(out, d);
  append_file_tag(out, f);
  append_dir_end_tag(out);
  EXPECT_EQ(out.data(), before);
  EXPECT_EQ(out.compare(0, 6, "<data>"), 0);
  EXPECT_EQ(out.substr(out.size() - 6), "</dir>");
}

TEST(CatalogueTags, HexForms) {
  struct {
    FXint t;
    const char* text;
  } times[] = {{0, "0"}, {-1, "ffffffff"}, {1, "1"}, {T, "4eb2e4c0"}, {INT_MIN, "80000000"}, {0x0abc, "abc"}};
  for (const auto& c : times) {
    std::string s;
    append_hex_time(s, c.t);
    EXPECT_EQ(s, c.text) << c.t;
  }
  struct {
    FXulong v;
    const char* text;
  } sizes[] = {{0, "0"}, {255, "FF"}, {4096, "1000"}, {0xFFFFFFFFull + 1, "100000000"}};
  for (const auto& c : sizes) {
    std::string s;
    append_hex_size(s, c.v);
    EXPECT_EQ(s, c.text) << c.v;
  }
}

TEST(CatalogueTags, NameEncode) {
  EXPECT_EQ(SaveXmlAbstractOp::name_encode(""), FXString(""));
  EXPECT_EQ(SaveXmlAbstractOp::name_encode("abc"), FXString("YWJj"));
  EXPECT_EQ(SaveXmlAbstractOp::name_encode(NAME_54), FXString(BASE64_54));
  EXPECT_EQ(SaveXmlAbstractOp::name_encode("ąžuolas.txt"), FXString("xIXFvnVvbGFzLnR4dA=="));
  // The 55th byte starts a new group after the 72-character line, which keeps its line feed.
  FXString name_55 = FXString(NAME_54) + "x";
  EXPECT_EQ(SaveXmlAbstractOp::name_encode(name_55), FXString(BASE64_54) + "eA==");
}

// A gzip file in a private temporary directory, read back decompressed.
class GzFile {
 public:
  // Each GzFile gets its own temporary directory, so tests running at the same time do not share
  // an output file.
  GzFile() {
    char tmpl[] = "/tmp/vantis-writer-XXXXXX";
    dir = mkdtemp(tmpl);
    path = dir + "/out.gz";
  }
  ~GzFile() {
    close();
    unlink(path.c_str());
    rmdir(dir.c_str());
  }
  ParallelGzipWriter* open() {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    stream.reset(new ParallelGzipWriter(fd));
    return stream.get();
  }
  // finish flushes the compressor before the descriptor closes. Resetting the stream and setting
  // fd to -1 makes a second call do nothing, so contents and the destructor can both call it.
  void close() {
    if (stream) stream->finish();
    stream.reset();
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  // Closes first so that all compressed data is on disk, then returns the whole text decompressed.
  std::string contents() {
    close();
    std::string text;
    gzFile in = gzopen(path.c_str(), "rb");
    char buf[4096];
    int n;
    while ((n = gzread(in, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
    gzclose(in);
    return text;
  }

 private:
  std::string dir;
  std::string path;
  int fd = -1;
  std::unique_ptr<ParallelGzipWriter> stream;
};

// A headless tree list: constructed, never created.
struct HeadlessTree {
  // The window and list are constructed but never created, so the tests need no display.
  FXMainWindow window{test_app(), "x"};
  CustomFXTreeList* list = new CustomFXTreeList(&window);

  CustomFXTreeItem* add(CustomFXTreeItem* parent, void* record) {
    // The item is placed in the list's store with placement new and is never deleted on its own.
    return list->appendItem(parent, new (list->get_store()) CustomFXTreeItem("", NULL, NULL, record));
  }
};

// Header, entries, then trailer on one stream, in that order. && stops at the first job that
// fails.
bool run_jobs(ParallelGzipWriter* fp, CustomFXTreeList* list, const BrandingTexts& texts) {
  SaveXmlPAsyncOp p(fp, texts);
  SaveXml1AsyncOp e(fp, list);
  SaveXmlEAsyncOp t(fp);
  return p.run() && e.run() && t.run();
}

TEST(SaveJobs, EmptyCatalogueIsTheBareDocument) {
  GzFile gz;
  HeadlessTree tree;
  ASSERT_TRUE(run_jobs(gz.open(), tree.list, BrandingTexts()));
  // Every text element is written even when empty, and an empty tree leaves data with nothing
  // inside it.
  EXPECT_EQ(gz.contents(),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?><vantis><my><name></name><disk></disk><comments></comments>"
            "<contact></contact></my><branding><caption></caption><statusline-bootup></statusline-bootup>"
            "<welcome-msg></welcome-msg></branding><data></data></vantis>");
}

TEST(SaveJobs, HeaderCarriesTheEncodedTextsAndLogsEachPiece) {
  GzFile gz;
  HeadlessTree tree;
  BrandingTexts texts;
  texts.user = "abc";
  texts.contact = "ąžuolas.txt";
  texts.branding_welcome_message = NAME_54;
  testing::internal::CaptureStdout();
  SaveXmlPAsyncOp header(gz.open(), texts);
  bool ok = header.run();
  std::vector<std::string> log = log_messages(testing::internal::GetCapturedStdout());
  ASSERT_TRUE(ok);
  EXPECT_EQ(gz.contents(),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?><vantis><my><name>YWJj</name><disk></disk><comments></comments>"
            "<contact>xIXFvnVvbGFzLnR4dA==</contact></my><branding><caption></caption><statusline-bootup>"
            "</statusline-bootup><welcome-msg>" +
                std::string(BASE64_54) + "</welcome-msg></branding><data>");
  // Seventeen pieces, of which the four empty texts are not written.
  ASSERT_EQ(log.size(), 2u + 13u);
  EXPECT_EQ(log[0], "entering here...");
  EXPECT_EQ(log[1], "saving...");
  EXPECT_EQ(log[2], "saving input_text=`<?xml version=\"1.0\" encoding=\"utf-8\"?><vantis>`");
  EXPECT_EQ(log[5], "saving input_text=`YWJj`");
  // The line feed inside a long Base64 text must not break the log line.
  EXPECT_EQ(log[13], "saving input_text=`" + std::string(BASE64_54, 72) + "\\x0a`");
  EXPECT_EQ(log[14], "saving input_text=`</welcome-msg></branding><data>`");
  EXPECT_STREQ(header.get_name(), "Pradžia");
}

TEST(SaveJobs, SourceGoesInsideMyAfterTheContactWithOnlyWhatIsKnown) {
  struct Case {
    const char* what;
    CatalogueSource source;
    const char* tag;
  };
  // free_bytes is zero, but space_known is set, so free="0" is still written.
  CatalogueSource full;
  full.known = true;
  full.path = "/media/a b";
  full.host = "host";
  full.fs_uuid = "1234-ABCD";
  full.fs_label = "Ąžuolas";
  full.space_known = true;
  full.total_bytes = 0x1000;
  full.free_bytes = 0;
  full.scan_time = 0x5f5e1000;
  CatalogueSource bare;
  bare.known = true;
  bare.path = "/x";
  // No tag is written when nothing is known. Once the path is known, time is written even when it
  // is zero, while host, UUID, label and space are each left out when absent.
  const Case cases[] = {
      {"nothing known", CatalogueSource(), ""},
      {"everything",
       full,
       "<source path=\"L21lZGlhL2EgYg==\" host=\"aG9zdA==\" uuid=\"MTIzNC1BQkNE\" label=\"xITFvnVvbGFz\" total=\"1000\" "
       "free=\"0\" time=\"5f5e1000\"/>"},
      {"a path alone", bare, "<source path=\"L3g=\" time=\"0\"/>"},
  };
  for (const Case& c : cases) {
    GzFile gz;
    BrandingTexts texts;
    texts.contact = "abc";
    texts.source = c.source;
    SaveXmlPAsyncOp header(gz.open(), texts);
    ASSERT_TRUE(header.run()) << c.what;
    EXPECT_EQ(gz.contents(),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?><vantis><my><name></name><disk></disk><comments></comments>"
              "<contact>YWJj</contact>" +
                  std::string(c.tag) +
                  "</my><branding><caption></caption><statusline-bootup></statusline-bootup>"
                  "<welcome-msg></welcome-msg></branding><data>")
        << c.what;
  }
}

TEST(SaveJobs, ListOfTextsEndsAtDoneInAnyCaseAndSkipsEmptyEntries) {
  GzFile gz;
  // Empty strings add nothing; the list stops at "*DoNe*", so "c" is never written even though the
  // null comes after it.
  const char* texts[] = {"a", "", "b", "*DoNe*", "c", nullptr};
  ASSERT_TRUE(SaveXmlAbstractOp::save_fxstring_array(gz.open(), texts));
  EXPECT_EQ(gz.contents(), "ab");
}

TEST(SaveJobs, EntriesInTreeOrderSkippingItemsWithoutRecords) {
  GzFile gz;
  HeadlessTree tree;
  vn_dir top = make_dir("top", 4096, "abc");
  vn_dir empty = make_dir("e", 0);
  vn_file f1 = make_file("abc", true, 255, T, T, T);
  vn_file f2 = make_file("a", false, 0, 0, -1, 1);
  vn_file hidden = make_file("hidden", false, 0, 0, 0, 0);
  // A link record, a kind the entries job does not write.
  vn_link link(nullptr);
  CustomFXTreeItem* t = tree.add(nullptr, &top);
  tree.add(t, &f1);
  tree.add(t, &empty);
  // Neither an item without data nor one with another record kind is
  // written, nor anything below them.
  tree.add(tree.add(t, nullptr), &hidden);
  tree.add(tree.add(t, &link), &hidden);
  tree.add(t, &f2);
  // A second top-level item holding the same record as before: it is written again, after the
  // first top directory closes.
  tree.add(nullptr, &f2);
  SaveXml1AsyncOp entries(gz.open(), tree.list);
  ASSERT_TRUE(entries.run());
  EXPECT_EQ(gz.contents(),
            "<dir name=\"dG9w\" c=\"YWJj\" size=\"1000\">"
            "<file name=\"YWJj\" ch=\"t\" s=\"FF\" at=\"4eb2e4c0\" mt=\"4eb2e4c0\" ct=\"4eb2e4c0\"/>"
            "<dir name=\"ZQ==\"></dir>"
            "<file name=\"YQ==\" at=\"0\" mt=\"ffffffff\" ct=\"1\"/>"
            "</dir>"
            "<file name=\"YQ==\" at=\"0\" mt=\"ffffffff\" ct=\"1\"/>");
}

// The entries job counts the entries it has handed to the compressor. Its
// stream goes into a pipe that the test leaves unread for a while: the job
// is held up there, short of the end, and is seen part-way.
TEST(SaveJobs, EntriesJobCountsTheEntriesWrittenAgainstTheTree) {
  HeadlessTree tree;
  CatalogueStore& store = tree.list->get_store();
  // A fixed seed gives the same names on each run.
  std::mt19937 rng(3);
  vn_dir* top = store.make<vn_dir>();
  top->name = store.text("top");
  CustomFXTreeItem* top_item = tree.add(nullptr, top);
  // With the top directory, the job's total is files + 1 entries.
  const int files = 30000;
  for (int i = 0; i < files; ++i) {
    // Random names keep the compressed stream long.
    std::string name(40, ' ');
    for (char& c : name) c = static_cast<char>('a' + rng() % 26);
    vn_file* f = store.make<vn_file>();
    f->name = store.text(name.c_str());
    tree.add(top_item, f);
  }
  int fds[2];
  ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
  // Room for the first hand-overs, so that the job has counted something
  // before it waits for the reader; pieces much smaller than the tree's
  // document.
  ASSERT_GT(fcntl(fds[1], F_SETPIPE_SZ, 256 * 1024), 0);
  ParallelGzipWriter stream(fds[1], 64 * 1024);
  SaveXml1AsyncOp job(&stream, tree.list);
  bool ok = false;
  std::thread writer([&] { ok = job.run(); });
  JobProgress& progress = job.get_progress();
  // Waits up to about ten seconds for the first counted entry.
  for (int waited = 0; progress.get_done() == 0 && waited < 10000; ++waited) usleep(1000);
  const uint64_t early = progress.get_done();
  EXPECT_EQ(progress.get_total(), static_cast<uint64_t>(files + 1));
  EXPECT_GT(early, 0u);
  // With the pipe full, the job must stand well short of the end, below half the files.
  EXPECT_LT(early, static_cast<uint64_t>(files / 2));

  size_t received = 0;
  std::thread reader([&] {
    char buffer[65536];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) received += static_cast<size_t>(n);
  });
  writer.join();
  // finish pushes the last data out while the reader drains. The write end is closed only
  // afterwards, so the reader then sees end of file.
  EXPECT_TRUE(stream.finish());
  ::close(fds[1]);
  reader.join();
  ::close(fds[0]);
  EXPECT_TRUE(ok);
  // More bytes arrived than the pipe holds, so the writer really did wait on the reader.
  EXPECT_GT(received, size_t(256 * 1024));
  EXPECT_EQ(progress.get_done(), progress.get_total());
}

// A stream on a device that refuses every write, driven into its error
// state: every later write through it reports the failure.
struct BrokenStream {
  // Writes to /dev/full fail with ENOSPC.
  BrokenStream() : fd(::open("/dev/full", O_WRONLY | O_CLOEXEC)), stream(fd, 64 * 1024) {
    std::vector<char> noise(1 << 20);
    unsigned v = 1;
    // A megabyte of varying bytes, so the compressed output is large enough that a write to the
    // device is attempted.
    for (char& c : noise) c = static_cast<char>((v = v * 1103515245u + 12345u) >> 24);
    stream.write(noise.data(), noise.size());
    // Drained here, so the stream has met the failure before the test checks failed().
    stream.drain();
  }
  ~BrokenStream() { ::close(fd); }
  int fd;
  ParallelGzipWriter stream;
};

TEST(SaveJobs, EveryJobFailsOnAFailingStreamAndSaysSo) {
  HeadlessTree tree;
  vn_file f = make_file("abc", false, 0, 0, 0, 0);
  tree.add(nullptr, &f);
  BrokenStream broken;
  ASSERT_TRUE(broken.stream.failed());
  ParallelGzipWriter* fp = &broken.stream;
  SaveXmlPAsyncOp header(fp, BrandingTexts());
  SaveXml1AsyncOp entries(fp, tree.list);
  SaveXmlEAsyncOp trailer(fp);
  struct {
    AsyncOperation* job;
    const char* message;
  } cases[] = {{&header, "not written every item, failing"}, {&entries, "not written ok"}, {&trailer, "not written ok"}};
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    bool ok = c.job->run();
    std::vector<std::string> log = log_messages(testing::internal::GetCapturedStdout());
    EXPECT_FALSE(ok) << c.job->get_name();
    ASSERT_FALSE(log.empty()) << c.job->get_name();
    EXPECT_EQ(log.back(), c.message) << c.job->get_name();
    // Write failures leave the message to the progress window's general text.
    EXPECT_TRUE(c.job->get_last_error().empty()) << c.job->get_name();
  }
}

TEST(SaveJobs, FailFileStopsTheEntriesWithItsMessage) {
  GzFile gz;
  HeadlessTree tree;
  vn_dir d = make_dir("d", 0);
  vn_file before = make_file("abc", false, 0, 0, 0, 0);
  // A file record with exactly this name makes the entries job fail with the message checked
  // below.
  vn_file fail = make_file("Vantis-FAIL", false, 0, 0, 0, 0);
  vn_file lookalike = make_file("vantis-fail.txt", false, 0, 0, 0, 0);
  CustomFXTreeItem* top = tree.add(nullptr, &d);
  tree.add(top, &lookalike);
  tree.add(top, &before);
  tree.add(top, &fail);
  tree.add(top, &before);
  SaveXml1AsyncOp entries(gz.open(), tree.list);
  EXPECT_FALSE(entries.run());
  EXPECT_EQ(entries.get_last_error(), FXString("User-Requested fault"));
  EXPECT_STREQ(entries.get_name(), "Duomenų saugojimas");
}

}  // namespace
