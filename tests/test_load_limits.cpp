// The reader's ceilings: gzip files of a few megabytes that expand to
// gigabytes of one long name, of millions of tiny entries, of nesting or of
// filler end with their own message while the process's memory stays
// bounded, and nothing within the ceilings is refused.

#include <fx.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "branding.h"
#include "catalogue/CatalogueStore.h"
#include "catalogue/MarkupGuard.h"
#include "debug.h"
#include "gui_harness.h"
#include "i18n/i18n.h"
#include "threads/LoadXMLOp.h"
#include "widgets/CustomFXTreeList.h"

namespace {

const std::string DECL = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";

// ------------------------------------------------------------ the guard

struct GuardCase {
  const char* what;
  std::string bytes;
  MarkupGuard::Verdict verdict;
};

ReadLimits small_limits() {
  ReadLimits limits;
  limits.max_unit = 16;
  limits.max_depth = 3;
  limits.max_document = 200;
  return limits;
}

using V = MarkupGuard::Verdict;

// With units of at most 16 bytes, 3 open elements, 200 bytes in all.
const std::vector<GuardCase> GUARD_CASES = {
    {"short units and shallow nesting", "<a><b x='1'>hello world</b><c/></a>", V::fine},
    {"a tag of 16 bytes", "<a b=\"12345678\">", V::fine},
    {"a tag of 17 bytes", "<a b=\"123456789\">", V::unit_too_long},
    {"the bytes of a tag add up across attributes", "<a b=\"1234\" c=\"12345\">", V::unit_too_long},
    {"a '>' inside quotes does not end the tag", "<a b='>>>>>>>>>>>'>", V::unit_too_long},
    {"a word of text of 16 bytes", "<a>0123456789abcdef</a>", V::fine},
    {"a word of text of 17 bytes", "<a>0123456789abcdefg</a>", V::unit_too_long},
    {"blanks, tabs and line feeds end words", "<a>0123456789 abcdef\t0123456789\nabcdef\r0123456789</a>", V::fine},
    {"markup ends a word", "<a>0123456789<b/>abcdef0123</a>", V::fine},
    {"a comment is one unit, blanks and markup inside included", "<!-- <a> <b> -->", V::fine},
    {"a long comment", "<!-- <a> <b> <c> -->", V::unit_too_long},
    {"a comment ends only after its opener", "<!-->  x x x x x x x x", V::unit_too_long},
    {"a long CDATA section", "<a><![CDATA[ x > y ]]></a>", V::unit_too_long},
    {"a CDATA section ends at ]]>", "<a><![CDATA[x]]>abcdef abcdef</a>", V::fine},
    {"a long instruction", "<?pi a b c d e f g?>", V::unit_too_long},
    {"a long declaration", "<!DOCTYPE a b c d e>", V::unit_too_long},
    {"three open elements", "<a><b><c></c></b></a>", V::fine},
    {"four open elements", "<a><b><c><d>", V::too_deep},
    {"empty-element tags and end tags open nothing", "<a><b/><b/><b></b><c><d/></c></a><a><b><c/></b></a>", V::fine},
    {"a '/' in a quoted value does not close the tag", "<a><b x='/'><c x=\"/\"><d>", V::too_deep},
    {"a document of 200 bytes", std::string(200, ' '), V::fine},
    {"a document of 201 bytes", std::string(201, ' '), V::document_too_large},
};

TEST(MarkupGuard, EveryCaseGivesItsVerdictInOnePieceAndByteByByte) {
  for (const GuardCase& c : GUARD_CASES) {
    MarkupGuard whole(small_limits());
    EXPECT_EQ(whole.feed(c.bytes.data(), c.bytes.size()), c.verdict) << c.what;
    MarkupGuard bytewise(small_limits());
    for (char b : c.bytes) bytewise.feed(&b, 1);
    EXPECT_EQ(bytewise.verdict(), c.verdict) << c.what;
  }
}

TEST(MarkupGuard, VerdictStays) {
  MarkupGuard guard(small_limits());
  const std::string deep = "<a><b><c><d>";
  EXPECT_EQ(guard.feed(deep.data(), deep.size()), V::too_deep);
  EXPECT_EQ(guard.feed("</d></c>", 8), V::too_deep);
}

// The largest catalogue the tests ship passes the real ceilings whole.
TEST(MarkupGuard, RealCataloguePassesTheDefaultCeilings) {
  gzFile in = gzopen(VANTIS_SOURCE_DIR "/samples/demo.vantis", "rb");
  ASSERT_NE(in, nullptr);
  MarkupGuard guard;
  std::vector<char> buffer(1 << 16);
  for (int n; (n = gzread(in, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0;)
    EXPECT_EQ(guard.feed(buffer.data(), static_cast<size_t>(n)), V::fine);
  gzclose(in);
}

// ------------------------------------------------------------ bombs

// Writes a gzip file holding head, then unit count times, then tail, without
// ever holding the expansion: a chunk of units is compressed once and its
// compressed form written again and again. Each compressed piece ends in a
// full flush, so it stands alone and the pieces join into one valid stream;
// the trailer's check sum is combined arithmetically.
class GzipBomb {
 public:
  static void write(const std::string& path, const std::string& head, const std::string& unit, uint64_t count,
                    const std::string& tail) {
    GzipBomb bomb(path);
    bomb.piece(head);
    const uint64_t per_chunk = std::max<uint64_t>(1, (1u << 20) / unit.size());
    std::string chunk;
    for (uint64_t i = 0; i < per_chunk && i < count; ++i) chunk += unit;
    if (count >= per_chunk) {
      const std::string packed = compress(chunk, Z_FULL_FLUSH);
      const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), static_cast<uInt>(chunk.size()));
      for (uint64_t done = 0; done + per_chunk <= count; done += per_chunk) bomb.repeat(packed, crc, chunk.size());
    }
    std::string rest;
    for (uint64_t i = 0; i < count % per_chunk; ++i) rest += unit;
    bomb.piece(rest);
    bomb.finish(tail);
  }

 private:
  explicit GzipBomb(const std::string& path) : out(path, std::ios::binary) {
    const unsigned char header[10] = {0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 0, 3};
    out.write(reinterpret_cast<const char*>(header), sizeof header);
  }

  static std::string compress(const std::string& bytes, int flush) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY), Z_OK);
    std::string packed(deflateBound(&z, bytes.size()) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(&packed[0]);
    z.avail_out = static_cast<uInt>(packed.size());
    EXPECT_EQ(deflate(&z, flush), flush == Z_FINISH ? Z_STREAM_END : Z_OK);
    packed.resize(z.total_out);
    deflateEnd(&z);
    return packed;
  }

  void repeat(const std::string& packed, uLong piece_crc, uint64_t length) {
    out.write(packed.data(), static_cast<std::streamsize>(packed.size()));
    crc = crc32_combine(crc, piece_crc, static_cast<z_off_t>(length));
    total += length;
  }

  void piece(const std::string& bytes) {
    if (bytes.empty()) return;
    repeat(compress(bytes, Z_FULL_FLUSH),
           crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())), bytes.size());
  }

  void finish(const std::string& tail) {
    repeat(compress(tail, Z_FINISH),
           crc32(0, reinterpret_cast<const Bytef*>(tail.data()), static_cast<uInt>(tail.size())), tail.size());
    const uint32_t trailer[2] = {static_cast<uint32_t>(crc), static_cast<uint32_t>(total)};
    out.write(reinterpret_cast<const char*>(trailer), sizeof trailer);
  }

  std::ofstream out;
  uLong crc = crc32(0, nullptr, 0);
  uint64_t total = 0;
};

std::string temp_path(const char* name) {
  char pattern[] = "/tmp/vantis-bomb-XXXXXX";
  const char* dir = mkdtemp(pattern);
  return dir ? std::string(dir) + "/" + name : std::string();
}

void remove_with_dir(const std::string& path) {
  std::remove(path.c_str());
  rmdir(path.substr(0, path.rfind('/')).c_str());
}

long resident_kb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.compare(0, 6, "VmRSS:") == 0) return std::stol(line.substr(6));
  return -1;
}

struct BombOutcome {
  bool exited = false;  // the child ended normally, not by a signal
  bool ok = true;
  std::string error;
  long peak_growth_mb = -1;  // peak resident memory above what the child started with
};

// Loads path with limits in a child process and reports the job's result
// and how far the child's peak resident memory rose above its start. A
// child killed by the system says so (exited false) instead of taking the
// test run with it.
BombOutcome load_in_child(const std::string& path, const ReadLimits& limits, size_t store_ceiling = 0) {
  int fds[2];
  BombOutcome out;
  if (pipe(fds) != 0) {
    ADD_FAILURE() << "no pipe";
    return out;
  }
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    log_set_enabled(false);
    if (store_ceiling) CatalogueStore::set_ceiling(store_ceiling);
    const long start_kb = resident_kb();
    bool ok;
    std::string error;
    {
      std::unique_ptr<FXMainWindow> shell(new FXMainWindow(test_app(), "bomb"));
      CustomFXTreeList* target = new CustomFXTreeList(shell.get());
      BrandingTexts texts;
      LoadXMLOp job(path.c_str(), target, &texts, limits);
      ok = job.run();
      error = job.get_last_error().text();
    }
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    const std::string report =
        std::to_string(ok) + " " + std::to_string((usage.ru_maxrss - start_kb) / 1024) + " " + error;
    if (write(fds[1], report.data(), report.size()) != static_cast<ssize_t>(report.size())) _exit(2);
    _exit(0);
  }
  close(fds[1]);
  std::string report;
  char buffer[4096];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  out.exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  const size_t first = report.find(' ');
  const size_t second = report.find(' ', first + 1);
  if (out.exited && first != std::string::npos && second != std::string::npos) {
    out.ok = report[0] == '1';
    out.peak_growth_mb = std::stol(report.substr(first + 1, second - first - 1));
    out.error = report.substr(second + 1);
  }
  return out;
}

std::string formatted(int id, const char* figure) {
  FXString text;
  text.format(getstring(id), figure);
  return text.text();
}

const uint64_t GIB = uint64_t(1) << 30;

// The parser grows its buffer for one markup unit a kilobyte at a time;
// under the sanitizers, whose reallocation always copies, reaching the real
// 16 MB takes many minutes. Those builds show the same refusal at 256 KB.
//
// The memory a refused bomb may cost: the ceilings bound the parser's
// buffers and the gathered texts to tens of megabytes; the sanitizers add
// their own (AddressSanitizer keeps up to 256 MB of freed blocks in
// quarantine, and the parser frees a node per word). Without the ceilings
// each of these bombs needs gigabytes.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
const size_t UNIT = size_t(256) << 10;
const char* const UNIT_FIGURE = "256 KB";
const long BOUND_MB = 768;
#else
const size_t UNIT = ReadLimits().max_unit;
const char* const UNIT_FIGURE = "16 MB";
const long BOUND_MB = 256;
#endif

struct BombCase {
  const char* what;
  std::string head;
  std::string unit;
  uint64_t count;
  std::string tail;
  ReadLimits limits;
  size_t store_ceiling;  // 0: the default
  std::string error;
};

ReadLimits with_unit(size_t bytes) {
  ReadLimits limits;
  limits.max_unit = bytes;
  return limits;
}

ReadLimits with_document(uint64_t bytes) {
  ReadLimits limits;
  limits.max_document = bytes;
  return limits;
}

TEST(GzipBombs, AreRefusedWithTheirMessageWithinBoundedMemory) {
  const std::string data = DECL + "<vantis><data>";
  const std::string end = "</data></vantis>";
  const BombCase cases[] = {
      {"4 GiB of one name", data + "<file name=\"", "QUFB", GIB, "\"/>" + end, with_unit(UNIT), 0,
       formatted(231, UNIT_FIGURE)},
      {"4 GiB of one welcome text, word by word", DECL + "<vantis><branding><welcome-msg>", "QUFB\n", GIB * 4 / 5,
       "</welcome-msg></branding></vantis>", ReadLimits(), 0, formatted(231, "16 MB")},
      {"4 GiB of one comment", data + "<!--", "<a> ", GIB, "-->" + end, with_unit(UNIT), 0,
       formatted(231, UNIT_FIGURE)},
      {"4 GiB of nesting", data, "<dir>", GIB * 4 / 5, end, ReadLimits(), 0, formatted(232, "250 000")},
      // 600 million entries would need a hundred gigabytes; the store stops
      // at its ceiling, set low here so that the test stays quick.
      {"4 GiB of tiny entries", data, "<file/>", GIB * 4 / 7, end, ReadLimits(), size_t(64) << 20, getstring(230)},
      // Filler costs no memory, only the time to read it: a lower ceiling
      // keeps the test quick.
      {"4 GiB of blanks", data, "    ", GIB, end, with_document(uint64_t(64) << 20), 0, formatted(233, "64 MB")},
  };
  for (const BombCase& c : cases) {
    const std::string path = temp_path("bomb.vantis");
    GzipBomb::write(path, c.head, c.unit, c.count, c.tail);
    BombOutcome out = load_in_child(path, c.limits, c.store_ceiling);
    remove_with_dir(path);
    ASSERT_TRUE(out.exited) << c.what << ": the loading process was killed";
    EXPECT_FALSE(out.ok) << c.what;
    EXPECT_EQ(out.error, c.error) << c.what;
    EXPECT_GE(out.peak_growth_mb, 0) << c.what;
    EXPECT_LT(out.peak_growth_mb, BOUND_MB) << c.what;
    std::printf("%s: refused, peak memory +%ld MB\n", c.what, out.peak_growth_mb);
  }
}

// The bomb file itself is sound: within the ceilings it loads.
TEST(GzipBombs, BombFileIsAValidGzipStream) {
  const std::string path = temp_path("small-bomb.vantis");
  GzipBomb::write(path, DECL + "<vantis><data>", "<file name=\"YQ==\"/>", 300000, "</data></vantis>");
  ReadLimits limits;
  BombOutcome out = load_in_child(path, limits);
  remove_with_dir(path);
  ASSERT_TRUE(out.exited);
  EXPECT_TRUE(out.ok) << out.error;
}

// A text of exactly the ceiling's length is read; one byte more is refused.
TEST(GzipBombs, TextAtTheCeilingLoadsAndOneByteMoreIsRefused) {
  ReadLimits limits;
  limits.max_unit = 1 << 16;
  for (size_t extra : {0, 1}) {
    const std::string path = temp_path("edge.vantis");
    // One word of Base64 as long as the ceiling allows, plus extra.
    GzipBomb::write(path, DECL + "<vantis><my><name>", "A", limits.max_unit + extra, "</name></my></vantis>");
    BombOutcome out = load_in_child(path, limits);
    remove_with_dir(path);
    ASSERT_TRUE(out.exited);
    EXPECT_EQ(out.ok, extra == 0) << extra;
    if (extra) {
      EXPECT_EQ(out.error, formatted(231, "64 KB"));
    }
  }
}

}  // namespace
