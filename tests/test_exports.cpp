// Catalogues written for other programs: the CSV table's texts, times and
// rows; the disk-usage tools' JSON read back through the import; the web
// page's escaping, self-containment and nesting; any depth on a small
// stack; and a file that is replaced only when complete.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "branding.h"
#include "catalogue/EntrySink.h"
#include "catalogue/marking.h"
#include "exchange/HtmlExport.h"
#include "exchange/NcduImport.h"
#include "exchange/catalogue_export.h"
#include "exchange/export_text.h"
#include "gui_harness.h"
#include "shared_icons.h"
#include "test_support.h"
#include "vantis.h"
#include "widgets/CustomFXTreeList.h"

namespace {

// The cases cover zero, one second before the epoch, a leap day and both 32-bit extremes; the two
// values one second outside the four-digit-year range clamp to the first or last representable
// second instead of lengthening the text.
TEST(ExportText, TimesAsIso8601InUtc) {
  const struct {
    int64_t t;
    const char* text;
  } cases[] = {{0, "1970-01-01T00:00:00Z"},
               {-1, "1969-12-31T23:59:59Z"},
               {951782400, "2000-02-29T00:00:00Z"},
               {1331940660, "2012-03-16T23:31:00Z"},
               {INT_MAX, "2038-01-19T03:14:07Z"},
               {INT_MIN, "1901-12-13T20:45:52Z"},
               {-62167219200LL, "0000-01-01T00:00:00Z"},
               {-62167219201LL, "0000-01-01T00:00:00Z"},
               {253402300800LL, "9999-12-31T23:59:59Z"}};
  for (const auto& c : cases) {
    // format_utc_time returns the length it wrote, and the string is built from that count, so no
    // terminator is needed; the 20-character form fits the 24-byte buffer.
    char text[24];
    EXPECT_EQ(std::string(text, format_utc_time(c.t, text)), c.text) << c.t;
  }
}

// Backslash, tab, newline and carriage return become backslash escapes, and well-formed UTF-8
// passes through; each byte of an ill-formed sequence (cut short, overlong, a surrogate, above
// U+10FFFF, a stray continuation byte) becomes its own \xNN, while a good byte after it, as z in
// the \x80z case, is kept; other control bytes such as 0x01 and 0x7f are left alone.
TEST(ExportText, CsvTextsEscapeAsListAndMarkEachIllFormedByte) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"plain, \"quoted\"", "plain, \"quoted\""},
      {"a\\b\tc\nd\re", "a\\\\b\\tc\\nd\\re"},
      {"\xc4\x85\xc5\xbe\xe2\x82\xac\xf0\x9f\x98\x80", "\xc4\x85\xc5\xbe\xe2\x82\xac\xf0\x9f\x98\x80"},
      {"x\xffy", "x\\xffy"},
      {"\xe2\x82", "\\xe2\\x82"},
      {"\xc0\xaf", "\\xc0\\xaf"},
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
      {"\x80z", "\\x80z"},
      {std::string("\x01\x7f", 2), std::string("\x01\x7f", 2)},
  };
  for (const auto& c : cases) {
    std::string out;
    append_csv_text(out, c.in.data(), c.in.size());
    EXPECT_EQ(out, c.out) << c.in;
  }
}

// A field is quoted only when it holds a comma or a double quote, and then each inner quote is
// doubled, so a lone quote becomes four quotes; an empty field stays empty, and a space does not
// cause quoting.
TEST(ExportText, CsvFieldsAreQuotedOnlyWhenTheyMustBe) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"", ""}, {"a b", "a b"}, {"a,b", "\"a,b\""}, {"say \"hi\"", "\"say \"\"hi\"\"\""}, {"\"", "\"\"\"\""}};
  for (const auto& c : cases) {
    std::string out;
    append_csv_field(out, c.in);
    EXPECT_EQ(out, c.out) << c.in;
  }
}

// Each test gets a fresh tree list inside its own main window and a private temporary directory,
// which TearDown removes.
class Exports : public ::testing::Test {
 protected:
  void SetUp() override {
    create_shared_icons(test_app());
    shell = std::make_unique<FXMainWindow>(test_app(), "exports");
    list = new CustomFXTreeList(shell.get());
    char pattern[] = "/tmp/vantis-export-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    // The list is a child of shell, so resetting shell destroys it before the shared icons it uses
    // are deleted.
    shell.reset();
    std::system(("rm -rf '" + dir + "'").c_str());
    delete_shared_icons();
  }

  // All three times come from one value: ctime is a minute after mtime and atime an hour after it,
  // so with mtime -1 the CSV row shows one second before the epoch, then 59 seconds after it, then
  // 59 minutes 59 seconds after it.
  CustomFXTreeItem* file(CustomFXTreeItem* parent, const char* name, FXulong size, FXint mtime, bool checked = false,
                         const char* comment = "") {
    CustomFXTreeItem* item = add_file(*list, parent, name, size, checked, comment);
    vn_file* f = as_file(item->getData());
    f->utc_mtime = mtime;
    f->utc_ctime = mtime + 60;
    f->utc_atime = mtime + 3600;
    return item;
  }

  std::string exported(ExportFormat format, const BrandingTexts& texts = BrandingTexts()) {
    const std::string path = dir + "/out";
    // The export time is fixed, so the output is the same on every run.
    EXPECT_TRUE(export_catalogue_file(*list, texts, format, 1331940660, path.c_str()));
    return read_bytes(path);
  }

  std::unique_ptr<FXMainWindow> shell;
  CustomFXTreeList* list = nullptr;
  std::string dir;
};

// Rows follow list order and end in CRLF; each path joins the names from the top with slashes and
// is quoted as a whole when it must be; directories leave the three time fields empty.
TEST_F(Exports, CsvHasAHeaderAndOneRowPerEntryInListOrder) {
  CustomFXTreeItem* top = add_dir(*list, nullptr, "Šeimos, 2012", 1000, "viršus");
  CustomFXTreeItem* sub = add_dir(*list, top, "say \"hi\"", 300);
  file(sub, "tab\there.txt", 300, 1331940660, true, "eilutė 1\neilutė 2");
  file(top, "bad\xff.bin", 700, -1);
  add_dir(*list, top, "tuščias", 0);
  // Directory marks come from this pass: sub, whose only file is checked, gets 2; top, with one
  // checked and one unchecked file below it, gets 1; the empty directory gets 0.
  derive_directory_marks(*list);
  EXPECT_EQ(exported(ExportFormat::csv),
            "kind,path,size,mtime,ctime,atime,mark,comment\r\n"
            "d,\"Šeimos, 2012\",1000,,,,1,viršus\r\n"
            "d,\"Šeimos, 2012/say \"\"hi\"\"\",300,,,,2,\r\n"
            "f,\"Šeimos, 2012/say \"\"hi\"\"/tab\\there.txt\",300,2012-03-16T23:31:00Z,2012-03-16T23:32:00Z,"
            "2012-03-17T00:31:00Z,1,eilutė 1\\neilutė 2\r\n"
            "f,\"Šeimos, 2012/bad\\xff.bin\",700,1969-12-31T23:59:59Z,1970-01-01T00:00:59Z,1970-01-01T00:59:59Z,0,\r\n"
            "d,\"Šeimos, 2012/tuščias\",0,,,,0,\r\n");
}

// What the import reads of an export: "d:name", "f:name:size:mtime", "]".
class Recorder : public EntrySink {
 public:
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

std::vector<std::string> read_back(const std::string& json) {
  bool given = false;
  // The whole export is handed over as one block on the first call; the second call returns false,
  // which ends the input.
  auto blocks = [&](const char*& bytes, size_t& n) {
    if (given) return false;
    given = true;
    bytes = json.data();
    n = json.size();
    return true;
  };
  Recorder sink;
  NcduImport reader(blocks, sink);
  // On failure, the message shows the failure kind and the byte offset where reading stopped.
  EXPECT_TRUE(reader.run()) << static_cast<int>(reader.failure()) << " at " << reader.offset();
  return sink.events;
}

// Names of every byte value, sizes and times survive the way out and back;
// a time before 1970, which the format cannot hold, comes back as none.
TEST_F(Exports, NcduExportReadsBackWithEveryNameByte) {
  CustomFXTreeItem* top = add_dir(*list, nullptr, "Šeimos archyvas", 0, "komentaras");
  CustomFXTreeItem* sub = add_dir(*list, top, "sub", 0);
  std::vector<std::string> expected = {"d:Šeimos archyvas", "d:sub"};
  // Byte 0 cannot sit inside a C-string name and '/' is left out, so 254 names each carry one byte
  // between angle brackets; sizes shifted by 40 bits need more than 32 bits, and the marks and
  // comments are given but not expected back.
  for (int b = 1; b <= 255; ++b) {
    if (b == '/') continue;
    const std::string name = std::string("<") + static_cast<char>(b) + ">";
    file(sub, name.c_str(), static_cast<FXulong>(b) << 40, b * 1000000, b % 2 == 0, "c");
    expected.push_back("f:" + name + ":" + std::to_string(static_cast<FXulong>(b) << 40) + ":" +
                       std::to_string(b * 1000000));
  }
  expected.push_back("]");
  file(top, "old", 1, -5);
  expected.push_back("f:old:1:0");
  add_dir(*list, top, "empty", 0);
  // The first of these closing marks ends empty and the last ends top; sub was closed before old
  // was added.
  expected.insert(expected.end(), {"d:empty", "]", "]"});
  EXPECT_EQ(read_back(exported(ExportFormat::ncdu)), expected);
}

TEST_F(Exports, NcduExportPutsATopDirectoryAroundSeveralTopEntries) {
  // Two top-level entries are wrapped in one directory named "/"; after clearing, an empty list
  // still exports that directory, with nothing inside.
  add_dir(*list, nullptr, "a", 0);
  file(nullptr, "loose", 3, 10);
  EXPECT_EQ(read_back(exported(ExportFormat::ncdu)),
            (std::vector<std::string>{"d:/", "d:a", "]", "f:loose:3:10", "]"}));
  list->clearItems();
  EXPECT_EQ(read_back(exported(ExportFormat::ncdu)), (std::vector<std::string>{"d:/", "]"}));
}

TEST_F(Exports, HtmlIsSelfContainedAndEscapesEveryText) {
  CustomFXTreeItem* top = add_dir(*list, nullptr, "<b>&\"'", 5);
  file(top, "bad\xff" "name", 5, 1331940660, true, "pirma\nantra <i>");
  derive_directory_marks(*list);
  BrandingTexts texts;
  texts.branding_caption = "Šeimos <archyvas>";
  texts.user = "Rūta & Jonas";
  texts.comments = "1\n2";
  // The expected fragments show the escapes &lt; &gt; &amp; &quot; &#39;, an ill-formed byte
  // turned into U+FFFD, line breaks kept as they are inside texts, and a time given both as a
  // datetime attribute and as shown text.
  const std::string html = exported(ExportFormat::html, texts);
  EXPECT_NE(html.find("<title>Šeimos &lt;archyvas&gt;</title>"), std::string::npos);
  EXPECT_NE(html.find("<dd>Rūta &amp; Jonas</dd>"), std::string::npos);
  EXPECT_NE(html.find("<dd>1\n2</dd>"), std::string::npos);
  EXPECT_NE(html.find("<span class=\"n\">&lt;b&gt;&amp;&quot;&#39;</span>"), std::string::npos);
  EXPECT_NE(html.find("<span class=\"n\">bad\xef\xbf\xbdname</span>"), std::string::npos);
  EXPECT_NE(html.find("<span class=\"c\">pirma\nantra &lt;i&gt;</span>"), std::string::npos);
  EXPECT_NE(html.find("<time datetime=\"2012-03-16T23:31:00Z\">2012-03-16 23:31</time>"), std::string::npos);
  // The page fetches nothing: no address, no linked file, no imported style.
  for (const char* outside : {"src=", "href=", "http:", "https:", "url(", "@import", "<link", "<iframe"})
    EXPECT_EQ(html.find(outside), std::string::npos) << outside;
  // Well-formed UTF-8 throughout, whatever the names held.
  EXPECT_EQ(html.find("\xff"), std::string::npos);
}

// Browsers stop nesting some hundreds of elements down: below the deepest
// nested level the entries are listed flat, each with its path.
TEST_F(Exports, HtmlNestsToItsLimitThenListsFlat) {
  // The chain is 50 levels deeper than HtmlExport::MAX_NESTING and has one file at the bottom, so
  // some entries must be listed flat.
  const size_t levels = HtmlExport::MAX_NESTING + 50;
  CustomFXTreeItem* parent = nullptr;
  for (size_t i = 0; i < levels; ++i) parent = add_dir(*list, parent, ("d" + std::to_string(i)).c_str(), 0);
  file(parent, "bottom", 1, 0);
  const std::string html = exported(ExportFormat::html);
  size_t depth = 0, deepest = 0;
  // Counting each <ul opening and </ul> close gives the nesting depth at every point; the depth
  // must come back to 0 and peak at MAX_NESTING + 1.
  for (size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at + 1)) {
    if (html.compare(at, 3, "<ul") == 0) deepest = std::max(deepest, ++depth);
    if (html.compare(at, 5, "</ul>") == 0) --depth;
  }
  EXPECT_EQ(depth, 0u);
  EXPECT_EQ(deepest, HtmlExport::MAX_NESTING + 1);
  const std::string flat_path = "d" + std::to_string(HtmlExport::MAX_NESTING) + "/";
  EXPECT_NE(html.find("<span class=\"p\">" + flat_path), std::string::npos);
  // A deep entry shows the last directories of its path only.
  EXPECT_NE(html.find("<span class=\"p\">\xE2\x80\xA6/d" + std::to_string(levels - 10) + "/"), std::string::npos);
  // The bottom file's path ends with the two deepest directories, levels - 2 and levels - 1, right
  // before its name.
  EXPECT_NE(html.find("d" + std::to_string(levels - 2) + "/d" + std::to_string(levels - 1) +
                      "/</span><span class=\"n\">bottom</span>"),
            std::string::npos);
}

// The walk keeps its own path, never recursing per level. (Each CSV row
// holds its whole path, so the rows of a deep chain grow with its depth.)
TEST_F(Exports, DeepCataloguesOnASmallStack) {
  for (ExportFormat format : {ExportFormat::csv, ExportFormat::ncdu, ExportFormat::html}) {
    // CSV gets only 5000 levels because each row repeats its whole path, so the output grows with
    // the square of the depth; the other formats get 100000.
    const size_t levels = format == ExportFormat::csv ? 5000 : 100000;
    list->clearItems();
    CustomFXTreeItem* parent = nullptr;
    for (size_t i = 0; i < levels; ++i) parent = add_dir(*list, parent, "d", 1);
    file(parent, "f", 1, 0);
    std::string text;
    // The export runs on a 128 KiB stack (128 << 10 bytes), so it must finish without a stack
    // frame for each level.
    run_on_small_stack([&] { text = exported(format); }, 128 << 10);
    if (format == ExportFormat::ncdu) {
      // One bracket pair for each directory, plus the outer array that holds the header, gives
      // levels + 1 of each; the names d and f hold no brackets.
      EXPECT_EQ(std::count(text.begin(), text.end(), '['), static_cast<long>(levels + 1));
      EXPECT_EQ(std::count(text.begin(), text.end(), ']'), static_cast<long>(levels + 1));
    } else if (format == ExportFormat::csv) {
      // The header, one row for each directory and one for the file give levels + 2 lines.
      EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(levels + 2));
    } else {
      EXPECT_NE(text.find("</html>"), std::string::npos);
    }
  }
}

// A write that fails on the way (here the file size limit, as a full disk)
// keeps the file that was there; so does a place that cannot be written.
TEST_F(Exports, FileIsReplacedOnlyWhenComplete) {
  // With 5000 files, every format is larger than the 4096-byte size limit set in the child below.
  CustomFXTreeItem* top = add_dir(*list, nullptr, "top", 0);
  for (int i = 0; i < 5000; ++i) file(top, ("file number " + std::to_string(i)).c_str(), i, i);
  const std::string path = dir + "/out.html";
  const std::string previous = "previous";
  for (ExportFormat format : {ExportFormat::csv, ExportFormat::ncdu, ExportFormat::html}) {
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fputs(previous.c_str(), f);
    std::fclose(f);
    // stdout is flushed before fork so that buffered output is not written twice, once by each
    // process.
    std::fflush(stdout);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // SIGXFSZ is ignored so that going past the limit makes the write fail with an error, which
      // the export must report, instead of killing the child; the limit is set only in the child,
      // so the test process still writes freely.
      signal(SIGXFSZ, SIG_IGN);
      struct rlimit limit = {4096, 4096};
      setrlimit(RLIMIT_FSIZE, &limit);
      _exit(export_catalogue_file(*list, BrandingTexts(), format, 0, path.c_str()) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Exit status 1 means the export returned false, and the file must still hold the earlier
    // bytes.
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(read_bytes(path), previous);
  }
  // A missing directory and a path that is itself a directory both fail, and neither touches the
  // earlier file.
  EXPECT_FALSE(export_catalogue_file(*list, BrandingTexts(), ExportFormat::csv, 0, (dir + "/no/such/dir/x.csv").c_str()));
  EXPECT_FALSE(export_catalogue_file(*list, BrandingTexts(), ExportFormat::csv, 0, dir.c_str()));
  EXPECT_EQ(read_bytes(path), previous);
}

}  // namespace
