// Reading catalogue files: the reading rules, the failure table, streaming
// robustness, and that a failed load leaves the catalogue on screen alone.

#include <fx.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "async/MultithreadManager.h"
#include "async/ThreadQueue.h"
#include "branding.h"
#include "async/JobProgress.h"
#include "cat/cat_jobs.h"
#include "catalogue/CatalogueLoad.h"
#include "catalogue/GzipFeeder.h"
#include "debug.h"
#include "gui_harness.h"
#include "i18n/i18n.h"
#include "test_support.h"
#include "threads/LoadXMLOp.h"
#include "vantis.h"
#include "widgets/CustomFXTreeList.h"

namespace {

// Built documents start with this declaration. The cases headed "no declaration is needed" leave
// it out to show the reader does not require it.
const std::string DECL = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";

std::string doc(const std::string& inside) { return DECL + "<vantis>" + inside + "</vantis>"; }
std::string data(const std::string& entries) { return doc("<data>" + entries + "</data>"); }

// A scratch directory removed with everything in it at the end of a test.
class TempDir {
 public:
  // mkdtemp replaces the XXXXXX in place, so the pattern has to be a writable local array. The
  // returned name is copied into dir before the array goes out of scope.
  TempDir() {
    char tmpl[] = "/tmp/vantis-load-XXXXXX";
    dir = mkdtemp(tmpl);
  }
  // Removes the directory and everything left in it. A failed removal becomes a test failure, not
  // an exception thrown from a destructor.
  ~TempDir() {
    std::string cmd = "rm -rf '" + dir + "'";
    if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "cannot remove " << dir;
  }
  // The name is appended as given. path("") therefore yields the directory itself with a trailing
  // slash, which the open-failure test relies on.
  std::string path(const std::string& name) const { return dir + "/" + name; }

 private:
  std::string dir;
};

// Binary mode writes the bytes exactly as given, which the malformed-byte and UTF-16 cases depend
// on.
void write_plain(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A window value of 15 + 16 makes zlib write a gzip header and trailer instead of the zlib
// wrapper. A single Z_FINISH call is enough because the output is sized by deflateBound plus
// slack. total_out then trims the string to what was produced.
std::string gzip_bytes(const std::string& bytes) {
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, bytes.size()) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(&out[0]);
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// One line per entry in document order: "d:" or "f:", the name, "#comment"
// when there is one, "!" for a marked file, "=size" when not 0, "@at,mt,ct"
// when a time is not 0, "?" for an unreadable directory, "%" and the hex
// digits of a file's checksum; ">" per level of depth in front. An item whose label
// is not the label rule's adds "[label]".
std::string dump(CustomFXTreeList& tree) {
  std::string out;
  // Visits every item depth first in document order and passes its depth. Depth 2 puts ">>" in
  // front of the entry.
  for_each_item(tree, [&out](CustomFXTreeItem* item, int depth) {
    if (!out.empty()) out += ";";
    out += std::string(static_cast<size_t>(depth), '>');
    void* d = item->getData();
    // The item's data is classified as a directory or a file. Data that is neither adds nothing
    // but a possible "[label]".
    if (vn_dir* dir = as_dir(d)) {
      out += std::string("d:") + dir->name.text();
      if (!dir->comment.empty()) out += std::string("#") + dir->comment.text();
      // Zero sizes are left out, so "=0" never appears. The case with size="1000" reads the value
      // as hexadecimal and prints "=4096".
      if (dir->size) out += "=" + std::to_string(dir->size);
      if (dir->unreadable) out += "?";
    } else if (vn_file* f = as_file(d)) {
      out += std::string("f:") + f->name.text();
      if (!f->comment.empty()) out += std::string("#") + f->comment.text();
      if (f->checked) out += "!";
      if (f->size) out += "=" + std::to_string(f->size);
      // Once any of the three times is not 0, all three are printed in access, modify, change
      // order. "@-1,0,1" shows a zero among them.
      if (f->utc_atime || f->utc_mtime || f->utc_ctime)
        out += "@" + std::to_string(f->utc_atime) + "," + std::to_string(f->utc_mtime) + "," +
               std::to_string(f->utc_ctime);
      // A null checksum pointer means the entry has none. Each byte becomes two lowercase digits,
      // high nibble first, so an input written with "0E0F" comes out as "0e0f".
      if (f->checksum) {
        static const char DIGITS[] = "0123456789abcdef";
        out += "%";
        for (size_t i = 0; i < CHECKSUM_BYTES; ++i) {
          out += DIGITS[f->checksum[i] >> 4];
          out += DIGITS[f->checksum[i] & 15];
        }
      }
    }
    // Compares the item's text with what record_label derives from its data. Any difference is
    // shown in brackets, which DemoCatalogueLoads uses to check the label rule across a whole
    // catalogue.
    if (item->getText() != record_label(d)) out += std::string("[") + item->getText().text() + "]";
  });
  return out;
}

struct Outcome {
  bool ok = false;
  // Only the first failed job that actually finished contributes a message. A job that was never
  // finished leaves error untouched.
  std::string error;  // last_error of the failed job
  std::string path;   // the file loaded
  std::string entries;
  BrandingTexts texts;
};

// Runs the load queue on the job sequencer, as the viewer does.
Outcome load_with(CatalogueLoad& load, const std::string& path) {
  // add_jobs fills the queue with this load's jobs. The manager runs them in order, and block()
  // waits until the sequencer is done.
  ThreadQueue q;
  load.add_jobs(q, path.c_str());
  MultithreadManager manager;
  Outcome out;
  out.path = path;
  if (!manager.invoke_queue(q, nullptr)) {
    ADD_FAILURE() << "sequencer did not start";
    return out;
  }
  manager.block();
  ThreadQueue* ran = manager.get_thread_queue();
  // A load is ok only if every job in the queue ran successfully.
  out.ok = true;
  for (int i = 0; i < ran->length(); ++i) {
    AsyncOperation* job = ran->get(i);
    if (!job->was_success()) {
      out.ok = false;
      if (job->was_finished() && out.error.empty()) out.error = job->get_last_error().text();
    }
  }
  // The sequencer's thread is released before the results are read. The tree read afterwards is
  // the staging one, never a visible tree.
  manager.delete_last_thread();
  out.entries = dump(load.staging());
  out.texts = load.texts();
  return out;
}

Outcome load_file(const std::string& path) {
  // A fresh CatalogueLoad per call, so nothing left from an earlier load can leak in.
  CatalogueLoad load(test_app());
  return load_with(load, path);
}

Outcome load_bytes(const std::string& bytes, bool compress) {
  // The temporary directory, and the file in it, are removed when this returns, after the load has
  // finished. out.path then names a deleted file and is used only to build the expected message.
  TempDir tmp;
  std::string path = tmp.path("in.vantis");
  write_plain(path, compress ? gzip_bytes(bytes) : bytes);
  return load_file(path);
}

// String 84 with the file's path and the reason below it, as a refused
// file is reported.
std::string e84(const std::string& path) {
  // The expected error for a file that opens but does not parse: string 84, a line feed, the path,
  // ": " and reason string 393.
  return std::string(getstring(84)) + "\n" + path + ": " + getstring(393);
}

struct Case {
  const char* what;
  std::string bytes;
  bool ok;
  // Checked only when ok is true. Failing cases are compared against e84() instead.
  const char* entries;  // only when ok
};

// YQ== is "a", Yg== is "b", YWJj is "abc", Yw== is "c".
const std::vector<Case> READING_RULES = {
    {"element names ignore letter case", DECL + "<Vantis><DATA><DIR name=\"YWJj\"><File name=\"YQ==\"/></DIR></DATA></Vantis>",
     true, "d:abc;>f:a"},
    {"attribute names are exact: NAME is not name", data("<DIR NAME=\"YWJj\"></DIR>"), true, "d:"},
    {"missing attributes take their defaults", data("<dir></dir><file/>"), true, "d:;f:"},
    {"a directory's comment and size", data("<dir name=\"YWJj\" c=\"YWJj\" size=\"1000\"></dir>"), true, "d:abc#abc=4096"},
    {"the example file", data("<file name=\"YWJj\" ch=\"t\" s=\"FF\" at=\"4eb2e4c0\" mt=\"4eb2e4c0\" ct=\"4eb2e4c0\"/>"),
     true, "f:abc!=255@1320346816,1320346816,1320346816"},
    {"hex prefixes, blanks and signs",
     data("<file name=\"YQ==\" s=\"0x1F\"/><file name=\"Yg==\" s=\" \t+0Xff\"/><file name=\"Yw==\" s=\"-1\"/>"), true,
     "f:a=31;f:b=255;f:c=18446744073709551615"},
    {"hex overflow gives the largest value", data("<file name=\"YQ==\" s=\"10000000000000000\"/>"), true,
     "f:a=18446744073709551615"},
    {"a number ends at the first other character; no digits give 0",
     data("<file name=\"YQ==\" s=\"12zz\"/><file name=\"Yg==\" s=\"zz\"/><file name=\"Yw==\" s=\"0x\"/>"), true,
     "f:a=18;f:b;f:c"},
    {"times keep the low 32 bits, signed",
     data("<file name=\"YQ==\" at=\"ffffffff\" mt=\"100000002\" ct=\"-1\"/>"), true, "f:a@-1,2,-1"},
    {"ch marks only with t in either case",
     data("<file name=\"YQ==\" ch=\"t\"/><file name=\"Yg==\" ch=\"T\"/><file name=\"Yw==\" ch=\"true\"/>"
          "<file name=\"ZA==\" ch=\"1\"/><file name=\"ZQ==\" CH=\"t\"/>"),
     true, "f:a!;f:b!;f:c;f:d;f:e"},
    {"Base64 skips junk, blanks and line feeds; entities are resolved",
     data("<file name=\"Y W\nJ*j\"/><file name=\"&#89;Q==\"/>"), true, "f:abc;f:a"},
    {"a comment equal to the marker is no comment", data("<file name=\"YQ==\" cmm=\"&lt;?&gt;\"/>"), true, "f:a"},
    {"entries keep document order and nesting",
     data("<file name=\"YQ==\"/><dir name=\"Yg==\"><file name=\"Yw==\"/><dir name=\"ZA==\"></dir><file name=\"ZQ==\"/>"
          "</dir><file name=\"Zg==\"/>"),
     true, "f:a;d:b;>f:c;>d:d;>f:e;f:f"},
    {"unknown elements are transparent",
     data("<x><dir name=\"YQ==\"><y z=\"1\"><file name=\"Yg==\"/></y></dir></x>"), true, "d:a;>f:b"},
    {"sections in any order and repeated",
     doc("<data><file name=\"YQ==\"/></data><my></my><data><file name=\"Yg==\"/></data>"), true, "f:a;f:b"},
    {"entries outside data are not read", doc("<file name=\"YQ==\"/><my><file name=\"Yg==\"/></my>"), true, ""},
    {"an inner empty data element ends the data section",
     data("<dir name=\"YQ==\"><data/></dir><dir name=\"Yg==\"></dir>"), true, "d:a"},
    {"more dir end tags than start tags are ignored at the top level",
     data("<dir name=\"YQ==\"><my><dir><my></my></dir></my><file name=\"Yg==\"/></dir><file name=\"Yw==\"/>"), true,
     "d:a;f:b;f:c"},
    {"comments, instructions and CDATA carry no data",
     data("<!-- <file name=\"YQ==\"/> --><?pi x?><![CDATA[<file name=\"Yg==\"/>]]><file name=\"Yw==\"/>"), true, "f:c"},
    {"an unreadable directory: u is t in either case",
     data("<dir name=\"YQ==\" u=\"t\"></dir><dir name=\"Yg==\" u=\"T\"></dir><dir name=\"Yw==\" u=\"1\"></dir>"), true,
     "d:a?;d:b?;d:c"},
    {"a checksum is exactly 32 hexadecimal digits",
     data("<file name=\"YQ==\" h=\"000102030405060708090a0b0c0d0E0F\"/><file name=\"Yg==\" h=\"0001\"/>"
          "<file name=\"Yw==\" h=\"000102030405060708090a0b0c0d0e0f0\"/><file name=\"ZA==\" h=\"00010203040506070809"
          "0a0b0c0d0e0g\"/>"),
     true, "f:a%000102030405060708090a0b0c0d0e0f;f:b;f:c;f:d"},
    {"a catalogue inside another element is read",
     DECL + "<other><vantis><data><file name=\"YQ==\"/></data></vantis></other>", true, "f:a"},
    {"an empty root with an end tag is an empty catalogue", DECL + "<vantis></vantis>", true, ""},
    {"no declaration is needed", "<vantis><data><file name=\"YQ==\"/></data></vantis>", true, "f:a"},
    {"U+FEFF is dropped wherever it stands", "\xEF\xBB\xBF" + data("<file name=\"Y\xEF\xBB\xBFQ==\"/>"), true, "f:a"},
    {"a malformed byte after the root ends the stream there", data("<file name=\"YQ==\"/>") + "\x80<junk", true, "f:a"},
    {"an XML document without a catalogue", DECL + "<other><data><file name=\"YQ==\"/></data></other>", false, ""},
    {"root written as an empty-element tag", DECL + "<vantis/>", false, ""},
    {"root written as an empty-element tag, no declaration", "<VANTIS/>", false, ""},
    {"no element: empty file", "", false, ""},
    {"no element: only a declaration", DECL, false, ""},
    {"no element: only text", "hello", false, ""},
    {"end tag in another letter case", data("<DIR name=\"YQ==\"></dir>"), false, ""},
    {"missing end tags", DECL + "<vantis><data><dir name=\"YQ==\">", false, ""},
    {"cut inside a tag", DECL + "<vantis><data><file name=\"YQ", false, ""},
    {"root never closed, no declaration", "<vantis>", false, ""},
    {"two roots", "<vantis></vantis><vantis></vantis>", false, ""},
    {"junk markup after the root", data("") + "<#>", false, ""},
    {"bad control character", data("<file name=\"Y\x01Q==\"/>"), false, ""},
    {"over-long UTF-8 form", data("<file name=\"\xC0\xAF\"/>"), false, ""},
    {"stray continuation byte inside the document", data("<file name=\"\x80\"/>"), false, ""},
    {"lead byte F8", data("<file name=\"\xF8\"/>"), false, ""},
    {"malformed attribute list, which the parser drops without a word", data("<file name=\"YQ==\" c?/>"), false, ""},
};

// The parameter chooses whether each case is written gzip-compressed, so every reading rule is
// checked both plain and compressed.
class ReadingRules : public ::testing::TestWithParam<bool> {};

TEST_P(ReadingRules, EveryCaseGivesItsResult) {
  bool compress = GetParam();
  for (const Case& c : READING_RULES) {
    SCOPED_TRACE(c.what);
    Outcome out = load_bytes(c.bytes, compress);
    // A failed case must report exactly the refusal message, never a different one.
    EXPECT_EQ(out.ok, c.ok);
    if (c.ok) {
      EXPECT_EQ(out.entries, c.entries);
    } else {
      EXPECT_EQ(out.error, e84(out.path));
    }
  }
}

// Names the two instantiations "plain" and "gzip" in the test output.
INSTANTIATE_TEST_SUITE_P(PlainAndGzip, ReadingRules, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "gzip" : "plain"; });

TEST(Loader, BrandingTextsAreGatheredWordByWordFromTheirSections) {
  // Spreads the texts over repeated and upper-case sections. The XML comment and CDATA inside
  // comments add nothing, so only "Y2" and "9t" join. The empty name in the second MY section
  // leaves the first name in place.
  std::string xml = doc(
      "<branding><caption>Yw==</caption></branding>"
      "<my><name>YW\n  Jj</name><disk>ZA==</disk><comments><!-- x -->Y2<![CDATA[zz]]>9t</comments></my>"
      "<MY><CONTACT>Y28=</CONTACT><name></name></MY>"
      "<branding><statusline-bootup>cw==</statusline-bootup><welcome-msg>d1xuMg==</welcome-msg></branding>");
  Outcome out = load_bytes(xml, true);
  ASSERT_TRUE(out.ok);
  // The name is split by a line feed and blanks, yet it decodes whole because Base64 decoding
  // skips the blanks between the words.
  EXPECT_STREQ(out.texts.user.text(), "abc");
  EXPECT_STREQ(out.texts.disk.text(), "d");
  EXPECT_STREQ(out.texts.comments.text(), "com");
  EXPECT_STREQ(out.texts.contact.text(), "co");
  EXPECT_STREQ(out.texts.branding_caption.text(), "c");
  EXPECT_STREQ(out.texts.branding_statusline_bootup.text(), "s");
  EXPECT_STREQ(out.texts.branding_welcome_message.text(), "w\n2");
}

TEST(Loader, ParseKeepsTextsEncodedAndJoinsWordsWithOneSpace) {
  TempDir tmp;
  std::string path = tmp.path("words.vantis");
  // The name has a leading blank and a run of blank, line feed and tab between its words. The
  // parse keeps one space for each.
  write_plain(path, doc("<my><name> YW \n\t Jj</name></my><data><file name=\"YQ==\"/></data>"));
  std::unique_ptr<FXMainWindow> shell(new FXMainWindow(test_app(), "parse"));
  CustomFXTreeList* target = new CustomFXTreeList(shell.get());
  BrandingTexts texts;
  // Runs only the parse job, without the sequencer or a decoding pass, so the raw encoded forms
  // can be inspected.
  LoadXMLOp op(path.c_str(), target, &texts);
  ASSERT_TRUE(op.run());
  // One leading space stays, and the whitespace run between "YW" and "Jj" collapses to a single
  // space.
  EXPECT_STREQ(texts.user.text(), " YW Jj");
  // Until the decoding pass the name is the file's text and the item has no label.
  ASSERT_NE(target->getFirstItem(), nullptr);
  EXPECT_STREQ(as_file(target->getFirstItem()->getData())->name.text(), "YQ==");
  EXPECT_STREQ(target->getFirstItem()->getText().text(), "");
}

TEST(Loader, MissingNameIsTheMarkerUntilDecoded) {
  TempDir tmp;
  std::string path = tmp.path("marker.vantis");
  // Neither element has a name attribute. The dir's empty c attribute shows that an empty value is
  // accepted.
  write_plain(path, data("<dir c=\"\"><file/></dir>"));
  std::unique_ptr<FXMainWindow> shell(new FXMainWindow(test_app(), "parse"));
  CustomFXTreeList* target = new CustomFXTreeList(shell.get());
  BrandingTexts texts;
  LoadXMLOp op(path.c_str(), target, &texts);
  ASSERT_TRUE(op.run());
  CustomFXTreeItem* dir = target->getFirstItem();
  ASSERT_NE(dir, nullptr);
  // A missing name is stored as the marker "<?>". This is the same marker that a cmm attribute
  // equal to it is read as no comment.
  EXPECT_STREQ(as_dir(dir->getData())->name.text(), "<?>");
  EXPECT_STREQ(as_file(dir->getFirst()->getData())->name.text(), "<?>");
}

TEST(Loader, IconsFollowKindAndMark) {
  Outcome unused;
  TempDir tmp;
  std::string path = tmp.path("icons.vantis");
  write_plain(path, data("<dir name=\"YQ==\"><file name=\"Yg==\" ch=\"t\"/><file name=\"Yw==\"/></dir>"));
  CatalogueLoad load(test_app());
  ASSERT_TRUE(load_with(load, path).ok);
  CustomFXTreeItem* dir = load.staging().getFirstItem();
  ASSERT_NE(dir, nullptr);
  // A directory has the same icon open and closed.
  EXPECT_EQ(dir->getOpenIcon(), dir_icon);
  EXPECT_EQ(dir->getClosedIcon(), dir_icon);
  // The marked file (ch="t") gets check_icon, and the unmarked one gets file_icon.
  EXPECT_EQ(dir->getFirst()->getOpenIcon(), check_icon);
  EXPECT_EQ(dir->getFirst()->getNext()->getClosedIcon(), file_icon);
}

TEST(Loader, Utf16WithByteOrderMarkReadsLikeUtf8) {
  std::string xml = data("<dir name=\"YQ==\"><file name=\"Yg==\" s=\"10\"/></dir>");
  // Each string starts with its byte order mark. Every ASCII byte is then paired with a zero byte,
  // after it for little endian and before it for big endian, which is valid UTF-16 because the
  // text is all ASCII.
  std::string le = "\xFF\xFE", be = "\xFE\xFF";
  for (char c : xml) {
    le += c;
    le += '\0';
    be += '\0';
    be += c;
  }
  for (const std::string& bytes : {le, be}) {
    Outcome out = load_bytes(bytes, true);
    EXPECT_TRUE(out.ok);
    // s="10" is hexadecimal, hence "=16", the same as a UTF-8 file gives.
    EXPECT_EQ(out.entries, "d:a;>f:b=16");
  }
}

// String 83, with the path and the system's reason below it.
TEST(Loader, FileThatCannotBeOpenedReports83AndWhy) {
  TempDir tmp;
  const struct {
    std::string path;
    int reason;
  } cases[] = {{tmp.path("missing.vantis"), 394}, {tmp.path(""), 399}, {tmp.path("missing/x.vantis"), 394}};
  for (const auto& c : cases) {
    Outcome out = load_file(c.path);
    EXPECT_FALSE(out.ok);
    // The message is string 83, the path, and the reason string for that case.
    EXPECT_EQ(out.error, std::string(getstring(83)) + "\n" + c.path + ": " + getstring(c.reason)) << c.path;
  }
}

TEST(Loader, RandomBytesReport84) {
  // The fixed seed makes all 20 rounds repeatable. Each buffer is between 1 and 4096 bytes long.
  std::mt19937 rng(42);
  for (int round = 0; round < 20; ++round) {
    std::string bytes(1 + rng() % 4096, '\0');
    for (char& b : bytes) b = static_cast<char>(rng());
    Outcome out = load_bytes(bytes, false);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.error, e84(out.path));
  }
}

TEST(Loader, DamagedGzipReports84EvenWhenTheXmlIsComplete) {
  std::string gz = gzip_bytes(data("<file name=\"YQ==\"/>"));
  TempDir tmp;
  std::string path = tmp.path("bad-crc.vantis");
  std::string bad = gz;
  // A gzip file ends with the CRC-32 and then the length, four bytes each. Byte size−6 is
  // therefore in the CRC, so only the check fails while the XML itself stays whole.
  bad[bad.size() - 6] ^= 0x55;  // inside the CRC of the trailer
  write_plain(path, bad);
  Outcome out = load_file(path);
  EXPECT_FALSE(out.ok);
  EXPECT_EQ(out.error, e84(out.path));
}

std::string gzip_with_filler(const std::string& head, size_t filler) {
  std::string bytes = head;
  // Blanks compress to almost nothing, so 64 MB of filler makes only a small file.
  bytes.append(filler, ' ');
  return gzip_bytes(bytes);
}

// The parse ends long before the stream does, while the decompressing
// thread is blocked handing over the rest: it must stop at once, without a
// SIGPIPE that would end this process.
TEST(Loader, EarlyEndOfTheParseStopsTheDecompressingThread) {
  const size_t filler = size_t(64) << 20;
  TempDir tmp;
  std::string done_early = tmp.path("done-early.vantis");
  std::string broken_early = tmp.path("broken-early.vantis");
  // The stray 0x80 after the root ends the stream there, as in the reading rules, so this load
  // succeeds. The \x01 in the second file fails it at once.
  write_plain(done_early, gzip_with_filler(data("<file name=\"YQ==\"/>") + "\x80", filler));
  write_plain(broken_early, gzip_with_filler(DECL + "<vantis>\x01", filler));
  Outcome out = load_file(done_early);
  EXPECT_TRUE(out.ok);
  EXPECT_EQ(out.entries, "f:a");
  out = load_file(broken_early);
  EXPECT_FALSE(out.ok);
  EXPECT_EQ(out.error, e84(out.path));
}

// The decompressing thread counts the compressed bytes it has consumed. It
// cannot run further ahead of a parser that stops reading than the buffers
// between them hold, so the count is seen short of the file's size first.
TEST(Loader, DecompressingThreadCountsTheCompressedBytesItConsumed) {
  TempDir tmp;
  const std::string path = tmp.path("noise.vantis");
  // Noise does not compress: the file is as long as what it holds.
  std::mt19937 rng(7);
  // Random bytes do not compress. At level 1 the gzip file is about the same 8 MiB, which makes
  // "half the file's size" a meaningful bound below.
  std::string noise(size_t(8) << 20, '\0');
  for (char& b : noise) b = static_cast<char>(rng());
  gzFile out = gzopen(path.c_str(), "wb1");
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(gzwrite(out, noise.data(), static_cast<unsigned>(noise.size())), static_cast<int>(noise.size()));
  ASSERT_EQ(gzclose(out), Z_OK);
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  const uint64_t size = static_cast<uint64_t>(st.st_size);

  JobProgress progress;
  GzipFeeder feeder;
  // start takes the open gzFile and the progress counter. fd() is the end the parser would read
  // from.
  ASSERT_TRUE(feeder.start(gzopen(path.c_str(), "rb"), &progress));
  char byte;
  // Reads one byte, then waits at most 10000 × 1 ms for the first count to appear.
  ASSERT_EQ(read(feeder.fd(), &byte, 1), 1);
  for (int waited = 0; progress.get_done() == 0 && waited < 10000; ++waited) usleep(1000);
  const uint64_t early = progress.get_done();
  EXPECT_GT(early, 0u);
  // The feeder blocks once the buffers between it and the reader are full, so the count stops well
  // short of the file's size.
  EXPECT_LT(early, size / 2);
  std::vector<char> buffer(1 << 16);
  // Starts at 1 to account for the byte already read above.
  uint64_t received = 1;
  for (ssize_t n; (n = read(feeder.fd(), buffer.data(), buffer.size())) > 0;) received += static_cast<uint64_t>(n);
  EXPECT_TRUE(feeder.finish());
  EXPECT_EQ(received, noise.size());
  // After the stream is drained and finish() succeeds, the count equals the compressed size on
  // disk, not the 8 MiB of output.
  EXPECT_EQ(progress.get_done(), size);
}

TEST(Loader, ParseJobMeasuresItsProgressByTheFileSize) {
  const std::string path = VANTIS_SOURCE_DIR "/samples/demo.vantis";
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  std::unique_ptr<FXMainWindow> shell(new FXMainWindow(test_app(), "progress"));
  CustomFXTreeList* target = new CustomFXTreeList(shell.get());
  BrandingTexts texts;
  LoadXMLOp job(path.c_str(), target, &texts);
  // The total is unknown until the job runs. After the run, both total and done equal the file's
  // size.
  EXPECT_EQ(job.get_progress().get_total(), 0u);
  ASSERT_TRUE(job.run());
  EXPECT_EQ(job.get_progress().get_total(), static_cast<uint64_t>(st.st_size));
  EXPECT_EQ(job.get_progress().get_done(), static_cast<uint64_t>(st.st_size));
}

TEST(Loader, LogNamesTheStepsAndEscapesNamesFromTheFile) {
  TempDir tmp;
  std::string good = tmp.path("good.vantis");
  std::string bad = tmp.path("bad.vantis");
  // The &#10; entity turns into a line feed inside the name, and the log writes it escaped as
  // \x0a.
  write_plain(good, data("<file name=\"a&#10;b\"/>"));
  write_plain(bad, data("<file"));
  std::unique_ptr<FXMainWindow> shell(new FXMainWindow(test_app(), "log"));
  CustomFXTreeList* target = new CustomFXTreeList(shell.get());
  BrandingTexts texts;
  testing::internal::CaptureStdout();
  // Both parses run on the same target. Only the order of the log lines matters here.
  LoadXMLOp(good.c_str(), target, &texts).run();
  LoadXMLOp(bad.c_str(), target, &texts).run();
  std::string out = testing::internal::GetCapturedStdout();
  size_t trying = out.find("> Trying mxmlSAXLoadFile()...\n");
  size_t file = out.find("> file str a\\x0ab\n");
  size_t done = out.find("> done\n");
  size_t fails = out.find("> mxmlSAXLoadFile fails\n");
  EXPECT_NE(trying, std::string::npos);
  EXPECT_NE(file, std::string::npos) << out;
  EXPECT_NE(done, std::string::npos);
  EXPECT_NE(fails, std::string::npos);
  // The good file's three lines come before the bad file's failure, in this order.
  EXPECT_TRUE(trying < file && file < done && done < fails);
}

// A small catalogue as the writer produces it.
std::string small_catalogue() {
  // Includes every branding text, nested directories, non-ASCII names, comments and times.
  // SMALL_ENTRIES is its expected dump.
  return DECL +
         "<vantis><my><name>Sm9uYXM=</name><disk>RGlza2Fz</disk><comments>a29t</comments><contact>a29u</contact>"
         "</my><branding><caption>Y2Fw</caption><statusline-bootup>c3Q=</statusline-bootup><welcome-msg>U3Zl"
         "aWtpXG4=</welcome-msg></branding><data><dir name=\"dG9w\" size=\"1F\"><file name=\"YQ==\" ch=\"t\" "
         "s=\"A\" at=\"4eb2e4c0\" mt=\"4eb2e4c1\" ct=\"0\"/><dir name=\"xb5pZW1h\" c=\"cGFzdGFiYQ==\"><file "
         "name=\"Yg==\" s=\"15\" at=\"ffffffff\" mt=\"0\" ct=\"1\" cmm=\"a29tZW50YXJhcw==\"/></dir><dir "
         "name=\"dHXFocSNaWE=\"></dir></dir><file name=\"bGFzdA==\" at=\"0\" mt=\"0\" ct=\"0\"/></data></vantis>";
}

// Sizes come from hexadecimal: 1F gives 31, A gives 10 and 15 gives 21. The time ffffffff becomes
// −1.
const char* SMALL_ENTRIES = "d:top=31;>f:a!=10@1320346816,1320346817,0;>d:žiema#pastaba;>>f:b#komentaras=21@-1,0,1;>d:tuščia;f:last";

TEST(Loader, SmallCatalogueLoadsCompressedAndPlain) {
  for (bool compress : {true, false}) {
    Outcome out = load_bytes(small_catalogue(), compress);
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.entries, SMALL_ENTRIES);
    EXPECT_STREQ(out.texts.user.text(), "Jonas");
    EXPECT_STREQ(out.texts.branding_welcome_message.text(), "Sveiki\n");
  }
}

// Runs both jobs directly on this thread, without the sequencer, so that a
// thousand loads stay quick.
bool load_directly(const std::string& path, std::string* error = nullptr) {
  // The jobs run in queue order and stop at the first failure, whose message is kept when error is
  // given.
  CatalogueLoad load(test_app());
  ThreadQueue q;
  load.add_jobs(q, path.c_str());
  bool ok = true;
  for (int i = 0; i < q.length() && ok; ++i) {
    ok = q.get(i)->run();
    if (!ok && error) *error = q.get(i)->get_last_error().text();
  }
  // No manager owns these jobs, so each queued job is deleted here, including any that never ran.
  for (int i = 0; i < q.length(); ++i) delete q.get(i);
  return ok;
}

#if !defined(__SANITIZE_ADDRESS__)
// VmSize is given in kB and converted to bytes. Returns 0 when the line is missing.
long address_space_in_use() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.compare(0, 7, "VmSize:") == 0) return std::stol(line.substr(7)) * 1024;
  return 0;
}

// Millions of entries compress to almost nothing; the catalogue they make
// does not fit into the memory left. The store's failure to grow must end
// the load with the message for it, not an exception through the parser.
TEST(LoaderDeathTest, RunningOutOfMemoryFailsTheLoad) {
  TempDir tmp;
  std::string path = tmp.path("bomb.vantis");
  gzFile out = gzopen(path.c_str(), "wb1");
  ASSERT_NE(out, nullptr);
  std::string head = DECL + "<vantis><data>";
  gzwrite(out, head.data(), static_cast<unsigned>(head.size()));
  std::string block;
  // 50000 entries per block times 80 writes gives four million entries, compressed at level 1.
  for (int i = 0; i < 50000; ++i) block += "<file name=\"YQ==\"/>";
  for (int i = 0; i < 80; ++i) gzwrite(out, block.data(), static_cast<unsigned>(block.size()));
  gzputs(out, "</data></vantis>");
  gzclose(out);
  // Runs in a child process, so the address-space limit and any crash stay out of this process.
  // The child exits 0 only when the load fails with string 230. That limit leaves 256 MiB above
  // what is already in use.
  EXPECT_EXIT(
      {
        log_set_enabled(false);
        rlimit limit;
        limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(address_space_in_use() + (256L << 20));
        setrlimit(RLIMIT_AS, &limit);
        std::string error;
        bool ok = load_directly(path, &error);
        std::exit(!ok && error == getstring(230) ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}
#endif

TEST(Loader, EveryTruncationLoadsOrFailsCleanly) {
  TempDir tmp;
  std::string path = tmp.path("cut.vantis");
  std::string xml = small_catalogue();
  std::string gz = gzip_bytes(xml);
  // Every gzip prefix fails with 84. This includes n = 0, an empty file, and cuts just short of
  // the trailer.
  for (size_t n = 0; n < gz.size(); ++n) {
    write_plain(path, gz.substr(0, n));
    std::string error;
    EXPECT_FALSE(load_directly(path, &error)) << "gzip cut at " << n;
    EXPECT_EQ(error, e84(path)) << "gzip cut at " << n;
  }
  for (size_t n = 0; n <= xml.size(); ++n) {
    write_plain(path, xml.substr(0, n));
    // A cut at size−1 removes only the final ">". That case is neither expected to pass nor to
    // fail.
    bool ok = load_directly(path);
    // The parser takes an end tag cut just before its ">" as complete.
    if (n + 1 < xml.size()) {
      EXPECT_FALSE(ok) << "XML cut at " << n;
    } else if (n == xml.size()) {
      EXPECT_TRUE(ok);
    }
  }
}

TEST(Loader, DemoCatalogueLoads) {
  Outcome out = load_file(VANTIS_SOURCE_DIR "/samples/demo.vantis");
  EXPECT_TRUE(out.ok);
  EXPECT_FALSE(out.entries.empty());
  EXPECT_EQ(out.entries.find('['), std::string::npos) << "every label follows the label rule";
  EXPECT_FALSE(out.texts.user.empty());
}

TEST(Loader, HundredThousandLevelsLoadAndDecode) {
  // 100000 nested directories hold one file, so the chain from the first item has 100001 levels.
  const int depth = 100000;
  std::string xml = DECL + "<vantis><data>";
  for (int i = 0; i < depth; ++i) xml += "<dir name=\"ZA==\">";
  xml += "<file name=\"YQ==\" cmm=\"Yg==\"/>";
  for (int i = 0; i < depth; ++i) xml += "</dir>";
  xml += "</data></vantis>";
  TempDir tmp;
  std::string path = tmp.path("deep.vantis");
  write_plain(path, gzip_bytes(xml));

  CatalogueLoad load(test_app());
  ThreadQueue q;
  load.add_jobs(q, path.c_str());
  bool ok = false;
  // On a small stack: anything that recursed once per level of the catalogue
  // would overflow it.
  run_on_small_stack([&] { ok = q.get(0)->run() && q.get(1)->run(); }, 512 * 1024);
  for (int i = 0; i < q.length(); ++i) delete q.get(i);
  ASSERT_TRUE(ok);
  int levels = 0;
  CustomFXTreeItem* item = load.staging().getFirstItem();
  CustomFXTreeItem* last = nullptr;
  // Follows each item's first child down to the innermost file.
  for (; item; item = item->getFirst()) {
    ++levels;
    last = item;
  }
  EXPECT_EQ(levels, depth + 1);
  ASSERT_NE(last, nullptr);
  // The innermost file's label shows its name followed by " *", with the parent directory's label
  // beneath it.
  EXPECT_STREQ(last->getText().text(), "a *");
  EXPECT_STREQ(last->getParent()->getText().text(), "d");
}

class StagedLoad : public ::testing::Test {
 protected:
  // The visible tree plays the catalogue on screen, and staged loads must never touch it.
  std::unique_ptr<FXMainWindow> shell{new FXMainWindow(test_app(), "visible")};
  CustomFXTreeList* visible = new CustomFXTreeList(shell.get());
  // Marker values for the global branding texts. Any overwrite by a failed load shows up in
  // expect_untouched().
  BrandingTexts before{"user", "disk", "comments", "contact", "caption", "status", "welcome", {}};
  // Captured at construction and restored in TearDown, so tests after this one see the globals as
  // they were.
  BrandingTexts saved_globals = current_branding();

  void SetUp() override {
    add_dir(*visible, nullptr, "old");
    set_current_branding(before);
  }
  void TearDown() override { set_current_branding(saved_globals); }

  void expect_untouched() {
    EXPECT_EQ(dump(*visible), "d:old");
    BrandingTexts now = current_branding();
    EXPECT_STREQ(now.user.text(), "user");
    EXPECT_STREQ(now.disk.text(), "disk");
    EXPECT_STREQ(now.comments.text(), "comments");
    EXPECT_STREQ(now.contact.text(), "contact");
    EXPECT_STREQ(now.branding_caption.text(), "caption");
    EXPECT_STREQ(now.branding_statusline_bootup.text(), "status");
    EXPECT_STREQ(now.branding_welcome_message.text(), "welcome");
  }
};

TEST_F(StagedLoad, FailedLoadsLeaveTheVisibleCatalogueAndTextsAlone) {
  TempDir tmp;
  std::string truncated = tmp.path("truncated.vantis");
  std::string gz = gzip_bytes(small_catalogue());
  // Half of a gzip stream, which fails in the middle of the parse.
  write_plain(truncated, gz.substr(0, gz.size() / 2));
  CatalogueLoad load(test_app());
  Outcome out = load_with(load, truncated);
  EXPECT_FALSE(out.ok);
  expect_untouched();
  // The same CatalogueLoad is reused, now with a file that cannot be opened at all.
  out = load_with(load, tmp.path("missing.vantis"));
  EXPECT_FALSE(out.ok);
  expect_untouched();
}

TEST_F(StagedLoad, CommitAfterAFailedLoadTakesOnlyTheNewCatalogue) {
  TempDir tmp;
  std::string bad = tmp.path("bad.vantis");
  std::string good = tmp.path("good.vantis");
  // Sections left open by the bad file must not leak into the next load.
  write_plain(bad, DECL + "<vantis><my><name>eHh4<data><dir name=\"eHh4\">");
  write_plain(good, small_catalogue());
  CatalogueLoad load(test_app());
  ASSERT_FALSE(load_with(load, bad).ok);
  ASSERT_TRUE(load_with(load, good).ok);
  // commit moves the staged catalogue into the visible tree and sets the global texts. Afterwards
  // the staging tree and texts are empty.
  load.commit(*visible);
  EXPECT_EQ(dump(*visible), SMALL_ENTRIES);
  EXPECT_STREQ(user.text(), "Jonas");
  EXPECT_STREQ(disk.text(), "Diskas");
  EXPECT_STREQ(branding_welcome_message.text(), "Sveiki\n");
  EXPECT_EQ(load.staging().getFirstItem(), nullptr);
  EXPECT_TRUE(load.texts().user.empty());
}

// A document as the writer writes it comes back from a load and a save byte
// for byte, whether or not it carries what older catalogues lack: where it
// was scanned from, checksums, directories that could not be read.
TEST(RoundTrip, WritersOwnFormIsSavedBackByteForByte) {
  const std::string head_without_source =
      DECL + "<vantis><my><name>Sm9uYXM=</name><disk>RFZE</disk><comments></comments><contact></contact></my>";
  const std::string head_with_source =
      DECL +
      "<vantis><my><name>Sm9uYXM=</name><disk>RFZE</disk><comments></comments><contact></contact>"
      "<source path=\"L21lZGlhL2EgYg==\" host=\"aG9zdA==\" uuid=\"MTIzNC1BQkNE\" label=\"xITFvnVvbGFz\" "
      "total=\"1000\" free=\"0\" time=\"5f5e1000\"/></my>";
  const std::string branding = "<branding><caption></caption><statusline-bootup></statusline-bootup>"
                               "<welcome-msg></welcome-msg></branding>";
  const std::string plain_entries =
      "<data><dir name=\"YQ==\" size=\"FF\"><file name=\"Yg==\" ch=\"t\" s=\"FF\" at=\"1\" mt=\"2\" ct=\"3\"/>"
      "</dir></data></vantis>";
  const std::string new_entries =
      "<data><dir name=\"YQ==\" size=\"FF\" u=\"t\"><file name=\"Yg==\" ch=\"t\" s=\"FF\" at=\"1\" mt=\"2\" "
      "ct=\"3\" cmm=\"Yw==\" h=\"00010203040506070809abcdef10feff\"/></dir><dir name=\"ZA==\" u=\"t\"></dir>"
      "</data></vantis>";
  const std::string cases[] = {head_without_source + branding + plain_entries,
                               head_with_source + branding + plain_entries,
                               head_without_source + branding + new_entries,
                               head_with_source + branding + new_entries};
  TempDir tmp;
  for (const std::string& document : cases) {
    SCOPED_TRACE(document);
    const std::string in = tmp.path("in.vantis");
    const std::string out = tmp.path("out.vantis");
    write_plain(in, gzip_bytes(document));
    std::unique_ptr<FXMainWindow> shell(new FXMainWindow(test_app(), "round trip"));
    CustomFXTreeList* list = new CustomFXTreeList(shell.get());
    BrandingTexts texts;
    FXString error;
    // Loads with cat_load and saves with cat_save. The saved file is gzip, so it is unpacked
    // before the byte-for-byte comparison.
    ASSERT_TRUE(cat_load(test_app(), in.c_str(), *list, texts, error)) << error.text();
    ASSERT_TRUE(cat_save(out.c_str(), *list, texts, error)) << error.text();
    EXPECT_EQ(gunzip(out), document);
  }
}

}  // namespace
