// The fast reading of catalogue files against the reader of record. Every
// input is read twice, by read_catalogue_file (ISA-L and the writer-form
// parser, handing over to zlib and Mini-XML when they decline) and by
// read_catalogue_generally (zlib and Mini-XML alone), under ceilings chosen
// by the input. Both must give the same catalogue (the same sink calls with
// the same bytes, the same texts) or the same failure; anything else is a
// finding.
//
// The first byte of an input chooses: the low three bits the ceilings, the
// next bit whether the rest is gzip-compressed here (so that mutations of
// the document reach the fast path through the inflater as well as plain).

#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "branding.h"
#include "catalogue/EntrySink.h"
#include "catalogue/read_catalogue.h"
#include "catalogue/records.h"
#include "debug.h"

namespace {

int input_fd = -1;
char input_path[64];

// Writes down every call, bytes and all.
class RecordingSink : public EntrySink {
 public:
  std::string calls;

  void open_dir(const DirEntry& dir) override {
    calls += "D[" + std::string(dir.name, dir.name_len) + "][" + std::string(dir.comment, dir.comment_len) + "]" +
             std::to_string(dir.size) + (dir.unreadable ? "u" : "") + "\n";
    ++depth;
  }
  bool close_dir() override {
    calls += "C\n";
    if (!depth) return false;
    --depth;
    return true;
  }
  void add_file(const FileEntry& file) override {
    calls += "F[" + std::string(file.name, file.name_len) + "][" + std::string(file.comment, file.comment_len) +
             "]" + std::to_string(file.size) + " " + std::to_string(file.atime) + " " + std::to_string(file.mtime) +
             " " + std::to_string(file.ctime) + (file.checked ? "!" : "");
    if (file.checksum) calls += " h" + std::string(reinterpret_cast<const char*>(file.checksum), CHECKSUM_BYTES);
    calls += "\n";
  }
  void restart() override {
    calls.clear();
    depth = 0;
  }

 private:
  size_t depth = 0;
};

std::string describe(const BrandingTexts& t) {
  const CatalogueSource& s = t.source;
  std::string out;
  for (const FXString* text : {&t.user, &t.disk, &t.comments, &t.contact, &t.branding_caption,
                               &t.branding_statusline_bootup, &t.branding_welcome_message, &s.path, &s.host,
                               &s.fs_uuid, &s.fs_label})
    out += std::string(text->text(), static_cast<size_t>(text->length())) + "|";
  out += std::to_string(s.known) + std::to_string(s.space_known) + " " + std::to_string(s.total_bytes) + " " +
         std::to_string(s.free_bytes) + " " + std::to_string(s.scan_time);
  return out;
}

ReadLimits limits_for(uint8_t choice) {
  ReadLimits limits;
  switch (choice & 7) {
    case 1:
      limits.max_unit = 64;
      break;
    case 2:
      limits.max_unit = 80;
      limits.max_depth = 4;
      break;
    case 3:
      limits.max_depth = 3;
      break;
    case 4:
      limits.max_document = 300;
      break;
    case 5:
      limits.max_unit = 40;
      break;
    default:
      break;
  }
  return limits;
}

std::string gzip(const uint8_t* data, size_t size, int level) {
  z_stream z{};
  if (deflateInit2(&z, level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) std::abort();
  std::string out(deflateBound(&z, size) + 32, '\0');
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = static_cast<uInt>(size);
  z.next_out = reinterpret_cast<Bytef*>(&out[0]);
  z.avail_out = static_cast<uInt>(out.size());
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) std::abort();
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

}  // namespace

// Mini-XML 3.3.1 loses the element it is building when an attribute list is
// malformed (<a b="1" c?>), as load_fuzzer notes.
extern "C" const char* __lsan_default_suppressions() { return "leak:libmxml.so\n"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  log_set_enabled(false);
  input_fd = memfd_create("vantis-reader-diff", 0);
  if (input_fd < 0) {
    std::perror("memfd_create");
    std::abort();
  }
  std::snprintf(input_path, sizeof input_path, "/proc/self/fd/%d", input_fd);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t choice = data[0];
  const ReadLimits limits = limits_for(choice);
  std::string bytes = choice & 8 ? gzip(data + 1, size - 1, (choice >> 4) % 10)
                                  : std::string(reinterpret_cast<const char*>(data + 1), size - 1);
  if (ftruncate(input_fd, 0) != 0 ||
      pwrite(input_fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
    std::abort();

  RecordingSink fast_sink, general_sink;
  BrandingTexts fast_texts, general_texts;
  const ReadFailure fast = read_catalogue_file(input_path, fast_sink, fast_texts, limits);
  const ReadFailure general = read_catalogue_generally(input_path, general_sink, general_texts, limits);
  if (fast != general) {
    std::fprintf(stderr, "fast reading gives %d, the reader of record %d\n", static_cast<int>(fast),
                 static_cast<int>(general));
    std::abort();
  }
  if (fast == ReadFailure::none &&
      (fast_sink.calls != general_sink.calls || describe(fast_texts) != describe(general_texts))) {
    std::fprintf(stderr, "the catalogues differ\n--- fast\n%s%s\n--- of record\n%s%s\n", fast_sink.calls.c_str(),
                 describe(fast_texts).c_str(), general_sink.calls.c_str(), describe(general_texts).c_str());
    std::abort();
  }
  return 0;
}
