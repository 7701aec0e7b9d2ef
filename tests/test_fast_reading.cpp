// Reading catalogue files the fast way: documents in the writer's own form
// are taken by ISA-L and the writer-form parser, everything else is handed
// to the reader of record part-way, and either way the result is the one
// read_catalogue_generally gives.

#include <fx.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>
#include <zlib.h>

#include <fstream>
#include <memory>
#include <string>

#include "base64/cencode.h"
#include "branding.h"
#include "cat/cat_jobs.h"
#include "catalogue/CatalogueBuilder.h"
#include "catalogue/EntrySink.h"
#include "catalogue/read_catalogue.h"
#include "debug.h"
#include "gui_harness.h"
#include "test_support.h"
#include "widgets/CustomFXTreeList.h"

namespace {

// The "no declaration" case cuts exactly DECL.size() bytes off the front of head().
const std::string DECL = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";

// Builds everything up to the opening data tag in the writer's layout; user and welcome are
// inserted as given, and my_extra lands inside my right after contact, which is where the source
// element goes.
std::string head(const std::string& my_extra = "", const std::string& user = "Sm9uYXM=",
                 const std::string& welcome = "") {
  return DECL + "<vantis><my><name>" + user + "</name><disk>RGlza2Fz</disk><comments></comments><contact></contact>" +
         my_extra + "</my><branding><caption></caption><statusline-bootup></statusline-bootup><welcome-msg>" +
         welcome + "</welcome-msg></branding><data>";
}
const std::string TAIL = "</data></vantis>";

// Every call of the reader, bytes and all, and how often it started again.
class RecordingSink : public EntrySink {
 public:
  std::string calls;
  int restarts = 0;
  // Every reader call appends a record of fixed form, so two sinks can be compared as plain
  // strings.
  void open_dir(const DirEntry& d) override {
    calls += "D[" + std::string(d.name, d.name_len) + "|" + std::string(d.comment, d.comment_len) + "]" +
             std::to_string(d.size) + (d.unreadable ? "u" : "") + ";";
  }
  bool close_dir() override {
    calls += "C;";
    return true;
  }
  void add_file(const FileEntry& f) override {
    // A checksum is recorded by the last of its 16 bytes, and a checked file by "!".
    calls += "F[" + std::string(f.name, f.name_len) + "|" + std::string(f.comment, f.comment_len) + "]" +
             std::to_string(f.size) + "@" + std::to_string(f.atime) + "," + std::to_string(f.mtime) + "," +
             std::to_string(f.ctime) + (f.checked ? "!" : "") + (f.checksum ? "h" + std::to_string(f.checksum[15]) : "") +
             ";";
  }
  // Clearing on restart keeps only the calls of the last reading, so a handed-over reading
  // compares equal to one that never restarted; restarts counts the handovers.
  void restart() override {
    calls.clear();
    ++restarts;
  }
};

// Flattens every branding text and source field into one string, with the known flags written as
// words, so a single comparison covers them all.
std::string texts_of(const BrandingTexts& t) {
  const CatalogueSource& s = t.source;
  return std::string(t.user.text()) + "|" + t.disk.text() + "|" + t.comments.text() + "|" + t.contact.text() + "|" +
         t.branding_caption.text() + "|" + t.branding_statusline_bootup.text() + "|" +
         t.branding_welcome_message.text() + "|" + (s.known ? "source " : "") + s.path.text() + "," + s.host.text() +
         "," + s.fs_uuid.text() + "," + s.fs_label.text() + "," + (s.space_known ? "space " : "") +
         std::to_string(s.total_bytes) + "," + std::to_string(s.free_bytes) + "," + std::to_string(s.scan_time);
}

std::string gzip_bytes(const std::string& bytes) {
  z_stream z{};
  // Window bits 15 + 16 ask zlib for a gzip wrapper instead of a zlib one; the output buffer is
  // deflateBound plus slack, so a single Z_FINISH call can end the stream, which the EXPECT
  // checks.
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

class TempFile {
 public:
  // mkstemp creates a unique file, which the destructor unlinks; an empty TempFile gives a path
  // that cat_save then writes over.
  explicit TempFile(const std::string& bytes) {
    char name[] = "/tmp/vantis-fast-XXXXXX";
    const int fd = mkstemp(name);
    path = name;
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
  }
  ~TempFile() { unlink(path.c_str()); }
  std::string path;
};

struct Both {
  ReadFailure fast, general;
  RecordingSink fast_sink, general_sink;
  BrandingTexts fast_texts, general_texts;
};

// Both readers get the same file and limits, so any difference comes from the reading path alone.
void read_both(const std::string& bytes, const ReadLimits& limits, Both& r) {
  TempFile file(bytes);
  r.fast = read_catalogue_file(file.path.c_str(), r.fast_sink, r.fast_texts, limits);
  r.general = read_catalogue_generally(file.path.c_str(), r.general_sink, r.general_texts, limits);
}

ReadLimits limits_of(size_t unit, size_t depth, uint64_t document) {
  ReadLimits l;
  l.max_unit = unit;
  l.max_depth = depth;
  l.max_document = document;
  return l;
}

struct Case {
  const char* what;
  std::string document;
  ReadLimits limits;
  // Whether the fast reading takes it without handing over.
  bool taken;
};

const std::string SOURCE =
    "<source path=\"L21lZGlhL2EgYg==\" host=\"aG9zdA==\" uuid=\"MTIzNC1BQkNE\" label=\"xITFvnVvbGFz\" total=\"1000\" "
    "free=\"0\" time=\"5f5e1000\"/>";
// The entries hold hexadecimal numbers, a 32-hex-digit checksum, a directory with an empty name
// and a name attribute that ends on a line break.
const std::string ENTRIES =
    "<dir name=\"dG9w\" c=\"cGFzdGFiYQ==\" size=\"1F\" u=\"t\"><file name=\"YQ==\" ch=\"t\" s=\"A\" at=\"4eb2e4c0\" "
    "mt=\"ffffffff\" ct=\"0\" cmm=\"a29t\" h=\"00010203040506070809abcdef10feff\"/><dir name=\"\"></dir></dir>"
    "<file name=\"eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4\n\" at=\"0\" mt=\"0\" "
    "ct=\"0\"/>";
// A text of two 72-character lines as the writer breaks it, and one ending on a break.
const std::string LONG_TEXT =
    "eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4\neHh4";

// Every case marked true is in the writer's form and must be read without a single restart; every
// case marked false must be handed over, whether it differs in spacing, a character reference,
// attribute order, letter case, a value's form, trailing or cut content, or a ceiling.
const std::vector<Case> CASES = {
    {"the writer's form with everything it may write", head(SOURCE, LONG_TEXT, LONG_TEXT + "\n") + ENTRIES + TAIL,
     ReadLimits(), true},
    {"an empty catalogue", head() + TAIL, ReadLimits(), true},
    {"a source that knows little", head("<source path=\"L3g=\" time=\"0\"/>") + ENTRIES + TAIL, ReadLimits(), true},
    {"values the writer does not write but reads alike",
     head() + "<file name=\"YQ==\" s=\"00ff\" at=\"\" mt=\"FFFFFFFFFF\" ct=\"1\" cmm=\"\"/>" + TAIL, ReadLimits(), true},
    {"white space between tags", head() + "\n<file name=\"YQ==\" at=\"0\" mt=\"0\" ct=\"0\"/>" + TAIL, ReadLimits(),
     false},
    {"a reference in a name", head() + "<file name=\"&#89;Q==\" at=\"0\" mt=\"0\" ct=\"0\"/>" + TAIL, ReadLimits(),
     false},
    {"attributes in another order", head() + "<file at=\"0\" name=\"YQ==\" mt=\"0\" ct=\"0\"/>" + TAIL, ReadLimits(),
     false},
    {"names in capitals", head() + "<FILE name=\"YQ==\" at=\"0\" mt=\"0\" ct=\"0\"/>" + TAIL, ReadLimits(), false},
    {"a mark other than t", head() + "<file name=\"YQ==\" ch=\"T\" at=\"0\" mt=\"0\" ct=\"0\"/>" + TAIL, ReadLimits(),
     false},
    {"a checksum of other length", head() + "<file name=\"YQ==\" at=\"0\" mt=\"0\" ct=\"0\" h=\"0001\"/>" + TAIL,
     ReadLimits(), false},
    {"a line break after the document", head() + TAIL + "\n", ReadLimits(), false},
    {"a second root", head() + TAIL + "<vantis></vantis>", ReadLimits(), false},
    {"a cut document", head() + ENTRIES, ReadLimits(), false},
    {"a surplus end tag", head() + "</dir>" + TAIL, ReadLimits(), false},
    {"no declaration", head().substr(DECL.size()) + TAIL, ReadLimits(), false},
    // The tag is 44 bytes long; the declaration, the longest unit before it, 38.
    {"a unit at the ceiling", head() + "<file name=\"YWJjZGVm\" at=\"0\" mt=\"0\" ct=\"0\"/>" + TAIL,
     limits_of(44, 250000, 1 << 20), true},
    {"a unit one byte over it", head() + "<file name=\"YWJjZGVm\" at=\"0\" mt=\"0\" ct=\"0\"/>" + TAIL,
     limits_of(43, 250000, 1 << 20), false},
    {"a text over the ceiling", head("", std::string(70, 'A')) + TAIL, limits_of(64, 250000, 1 << 20), false},
    {"nesting at the ceiling", head() + "<dir name=\"\"><dir name=\"\"></dir></dir>" + TAIL,
     limits_of(1 << 20, 4, 1 << 20), true},
    {"nesting one over it", head() + "<dir name=\"\"><dir name=\"\"><dir name=\"\"></dir></dir></dir>" + TAIL,
     limits_of(1 << 20, 4, 1 << 20), false},
    {"a document over its ceiling", head() + ENTRIES + TAIL, limits_of(1 << 20, 250000, 500), false},
};

// Each case runs plain and gzip-compressed; the failure kind must always match, calls and texts
// are compared only when the reader of record succeeds, and restarts must be zero exactly for the
// cases marked taken.
TEST(FastReading, EveryDocumentReadsAsTheReaderOfRecordReadsIt) {
  for (const Case& c : CASES) {
    for (bool compressed : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (compressed ? ", compressed" : ", plain"));
      Both r;
      read_both(compressed ? gzip_bytes(c.document) : c.document, c.limits, r);
      EXPECT_EQ(r.fast, r.general);
      if (r.general == ReadFailure::none) {
        EXPECT_EQ(r.fast_sink.calls, r.general_sink.calls);
        EXPECT_EQ(texts_of(r.fast_texts), texts_of(r.general_texts));
      }
      EXPECT_EQ(r.fast_sink.restarts == 0, c.taken);
    }
  }
}

// A catalogue as the writer writes it, long enough to come in many
// pieces, with one entry the writer would not write near its end: the tree
// built part-way is dropped and the reader of record builds it again, so
// the loaded catalogue holds every entry once.
TEST(FastReading, HandingOverPartWayBuildsTheCatalogueOnce) {
  std::string entries;
  // 40000 files make the document long enough to arrive in many pieces, so the odd entry comes
  // after much of the tree has been passed on.
  for (int i = 0; i < 40000; ++i) {
    const std::string name = std::to_string(100000 + i);
    entries += "<file name=\"" + base64_encode_text(name.data(), name.size()) + "\" at=\"0\" mt=\"0\" ct=\"0\"/>";
  }
  // The first run ends with a character reference in a name, which makes the fast reading hand
  // over; the empty second string gives the same document without it, as a control that must not
  // restart.
  for (const std::string& odd : {std::string("<file name=\"&#89;Q==\" at=\"0\" mt=\"0\" ct=\"0\"/>"), std::string("")}) {
    const std::string document = head() + "<dir name=\"dG9w\">" + entries + odd + "</dir>" + TAIL;
    TempFile file(gzip_bytes(document));
    RecordingSink sink;
    BrandingTexts texts;
    ASSERT_EQ(read_catalogue_file(file.path.c_str(), sink, texts), ReadFailure::none);
    EXPECT_EQ(sink.restarts, odd.empty() ? 0 : 1);

    std::unique_ptr<FXMainWindow> holder(new FXMainWindow(test_app(), "loaded"));
    CustomFXTreeList* tree = new CustomFXTreeList(holder.get());
    FXString error;
    // cat_load runs the whole loading path into a tree, so a part-way tree left behind by the
    // handover would show up as extra items.
    ASSERT_TRUE(cat_load(test_app(), file.path.c_str(), *tree, texts, error)) << error.text();
    int items = 0;
    for_each_item(*tree, [&items](CustomFXTreeItem*, int) { ++items; });
    // The count is one top directory, 40000 files and the odd entry when there is one; names run
    // from 100000 to 139999, so without the odd entry the last label is 139999.
    EXPECT_EQ(items, 1 + 40000 + (odd.empty() ? 0 : 1));
    EXPECT_STREQ(tree->getFirstItem()->getLast()->getText().text(), odd.empty() ? "139999" : "a");
  }
}

// What the program writes is read the fast way, from a save and from a scan.
TEST(FastReading, TheProgramsOwnCataloguesAreTakenWhole) {
  std::unique_ptr<FXMainWindow> holder(new FXMainWindow(test_app(), "saved"));
  CustomFXTreeList* tree = new CustomFXTreeList(holder.get());
  CustomFXTreeItem* top = add_dir(*tree, nullptr, "Diskas", 4096, "šaknis");
  // Every seventh file is checked and every eleventh has a comment; together with a long welcome
  // message and a known source path, this catalogue is written by cat_save itself, not by hand.
  for (int i = 0; i < 3000; ++i) add_file(*tree, top, ("ąžuolas " + std::to_string(i)).c_str(), i, i % 7 == 0, i % 11 ? "" : "pastaba");
  BrandingTexts texts;
  texts.user = "Jonas";
  texts.branding_welcome_message = std::string(200, 'w').c_str();
  texts.source.known = true;
  texts.source.path = "/media/diskas";
  const TempFile file("");
  FXString error;
  ASSERT_TRUE(cat_save(file.path.c_str(), *tree, texts, error)) << error.text();
  RecordingSink sink;
  BrandingTexts read;
  EXPECT_EQ(read_catalogue_file(file.path.c_str(), sink, read), ReadFailure::none);
  // No restart means the fast reading took the program's own output whole.
  EXPECT_EQ(sink.restarts, 0);
  EXPECT_STREQ(read.source.path.text(), "/media/diskas");
}

}  // namespace

namespace {

// The labels and records of a loaded catalogue, in document order.
std::string loaded(const std::string& path) {
  std::unique_ptr<FXMainWindow> holder(new FXMainWindow(test_app(), "loaded"));
  CustomFXTreeList* tree = new CustomFXTreeList(holder.get());
  BrandingTexts texts;
  FXString error;
  EXPECT_TRUE(cat_load(test_app(), path.c_str(), *tree, texts, error)) << error.text();
  std::string out;
  // Each line holds the depth, the label, and the name and comment records, so the two loads
  // compare item by item in document order.
  for_each_item(*tree, [&out](CustomFXTreeItem* item, int depth) {
    vn_text* name;
    vn_text* comment;
    record_texts(item->getData(), name, comment);
    out += std::to_string(depth) + item->getText().text() + "|" + name->text() + "|" + comment->text() + "\n";
  });
  return out;
}

}  // namespace

// With the log off, the decoding pass shares the branches out between two
// threads; the catalogue must come out as the one thread makes it.
TEST(FastReading, TheDecodingPassOnTwoThreadsDecodesAsOnOne) {
  std::unique_ptr<FXMainWindow> holder(new FXMainWindow(test_app(), "saved"));
  CustomFXTreeList* tree = new CustomFXTreeList(holder.get());
  // Three top directories of 40 subdirectories each give the pass several branches to share;
  // subdirectory i holds i % 5 nested pairs and seven files, with a comment on every third
  // subdirectory and every fourth file.
  for (int top = 0; top < 3; ++top) {
    CustomFXTreeItem* dir = add_dir(*tree, nullptr, ("šaknis " + std::to_string(top)).c_str(), 0, top ? "" : "k");
    for (int i = 0; i < 40; ++i) {
      CustomFXTreeItem* sub = add_dir(*tree, dir, ("katalogas " + std::to_string(i)).c_str(), 0, i % 3 ? "" : "ąž");
      // The inner add_dir makes gilus under sub, and the outer one puts gilesnis inside it.
      for (int j = 0; j < i % 5; ++j) add_dir(*tree, add_dir(*tree, sub, "gilus"), "gilesnis");
      for (int j = 0; j < 7; ++j) add_file(*tree, sub, ("failas " + std::to_string(j)).c_str(), j, false, j % 4 ? "" : "pastaba");
    }
  }
  const TempFile file("");
  FXString error;
  ASSERT_TRUE(cat_save(file.path.c_str(), *tree, BrandingTexts(), error)) << error.text();
  const std::string one = loaded(file.path);
  log_set_enabled(false);
  const std::string two = loaded(file.path);
  // The first load ran with the log on; switching it back after the second leaves later tests as
  // they were.
  log_set_enabled(true);
  EXPECT_EQ(one, two);
  // Subdirectory 39 has a comment, since 39 % 3 is 0, and the label it must carry ends in " *".
  EXPECT_NE(one.find("katalogas 39 *"), std::string::npos);
}
