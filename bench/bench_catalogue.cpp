/*
 * Generates a seeded pseudo-random directory tree and writes it as XML with base64 texts. The tree
 * is a flat list of open, file and close events whose texts live as offsets in one arena. generate
 * walks an explicit stack of open directories, drawing names, comments and file details from one
 * splitmix64 state, then sums file sizes into each enclosing directory. write_catalogue renders
 * the head, each event and the tail in chunks of about 1 MiB. Each chunk goes both to a plain file
 * and to a gzip stream, so the two outputs hold the same bytes.
 */
#include "bench_catalogue.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base64/cencode.h"

namespace {

// ---------------------------------------------------------------- generation

struct Rng {
  uint64_t state;
};

// splitmix64: fast, and the same numbers on every platform.
uint64_t next(Rng& r) {
  uint64_t z = (r.state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
uint64_t below(Rng& r, uint64_t n) { return next(r) % n; }
// The top 53 bits divided by 2^53 give a double in [0, 1), so chance(r, p) is true with
// probability p.
double unit(Rng& r) { return static_cast<double>(next(r) >> 11) * (1.0 / 9007199254740992.0); }
bool chance(Rng& r, double p) { return unit(r) < p; }

const char* const ASCII_PARTS[] = {
    "ka", "ri", "to", "men", "sa", "lo", "de", "vi", "nor", "pa", "gra", "sta", "ber", "mi", "ul",
    "data", "img", "foto", "doc", "back", "proj", "test", "lib", "src", "ver", "dar", "bas", "kel",
    "rep", "arch", "new", "old", "final", "copy", "_", "-", " ", "1", "2", "0", "7", "2011", "v2"};
const char* const NON_ASCII_PARTS[] = {
    "ą", "č", "ę", "ė", "į", "š", "ų", "ū", "ž", "Š", "Ž", "žiema", "šviesa", "ąžuolas", "vėjas",
    "ūkis", "čiobrelis", "gėlės", "žąsys", "żółw", "łąka", "źródło", "Kraków", "фото", "отчёт",
    "музыка", "документы", "Übung", "Straße", "Größe", "ä", "ö", "ü"};
const char* const EXTENSIONS[] = {".jpg", ".JPG", ".png", ".mp3", ".flac", ".txt", ".pdf", ".doc",
                                  ".docx", ".xlsx", ".c", ".h", ".cpp", ".zip", ".iso", ".avi",
                                  ".html", ".css", ".js", ".dll", ".exe", ".ini", ".log", ".xml"};

template <size_t N>
const char* pick(Rng& r, const char* const (&list)[N]) {
  return list[below(r, N)];
}

// Mostly 6 to 20 bytes, some shorter, a few long; shape.foreign with non-ASCII letters.
std::string make_name(Rng& r, bool file, const Shape& shape) {
  double u = unit(r);
  // With u below 0.8 the target is 6 to 20 bytes, below 0.9 it is 1 to 5, and otherwise 21 to 60.
  size_t target = u < 0.8 ? 6 + below(r, 15) : u < 0.9 ? 1 + below(r, 5) : 21 + below(r, 40);
  const char* ext = file && chance(r, 0.85) ? pick(r, EXTENSIONS) : "";
  // With a target of 10 and ".jpg" the stem is 6. With a target of 4 and ".jpg" there is no room,
  // so the stem falls to 1 and the name outgrows its target.
  size_t stem = target > std::strlen(ext) + 1 ? target - std::strlen(ext) : 1;
  bool foreign = chance(r, shape.foreign);
  std::string name;
  if (foreign) name += pick(r, NON_ASCII_PARTS);
  while (name.size() < stem) name += foreign && chance(r, 0.3) ? pick(r, NON_ASCII_PARTS) : pick(r, ASCII_PARTS);
  return name + ext;
}

std::string make_comment(Rng& r, const Shape& shape) {
  std::string text;
  size_t target = shape.comment_least + below(r, shape.comment_spread);
  while (text.size() < target) {
    text += chance(r, 0.2) ? pick(r, NON_ASCII_PARTS) : pick(r, ASCII_PARTS);
    text += ' ';
  }
  return text;
}

uint32_t store_text(Catalogue& c, const std::string& text) {
  // A Catalogue's arena starts with one '\0', so no stored text ever gets offset 0, which lets 0
  // in Event::comment mean no comment.
  uint32_t at = static_cast<uint32_t>(c.arena.size());
  c.arena += text;
  c.arena += '\0';
  return at;
}

const int MAX_DEPTH = 9;
const int32_t SCAN_TIME = 1363500000;  // March 2013: when the disc was read

void add_file(Rng& r, Catalogue& c, bool all_marked, const Shape& shape) {
  Event e{};
  e.kind = Event::FILE_ENTRY;
  e.name = store_text(c, make_name(r, true, shape));
  e.checked = all_marked || chance(r, 0.04);
  // Median about 7 kB, a few huge files: about 3.5 MB on average.
  double magnitude = chance(r, 0.005) ? 16.0 + 6.0 * unit(r) : 4.0 + 12.0 * std::pow(unit(r), 1.3);
  // exp of 4 to 16 gives about 55 bytes to 8.9 MB. The 4 % of files that get size 0 have their s
  // attribute left out by append_event.
  e.size = chance(r, 0.04) ? 0 : static_cast<uint64_t>(std::exp(magnitude));
  e.mtime = chance(r, 0.005) ? 0 : static_cast<int32_t>(1041379200 + below(r, 320000000));
  // ctime and atime trail mtime by up to 60,000,000 and 90,000,000 seconds, never past SCAN_TIME,
  // and stay 0 when mtime is 0.
  e.ctime = e.mtime ? std::min<int32_t>(SCAN_TIME, e.mtime + static_cast<int32_t>(below(r, 60000000))) : 0;
  e.atime = e.mtime ? std::min<int32_t>(SCAN_TIME, e.mtime + static_cast<int32_t>(below(r, 90000000))) : 0;
  if (chance(r, shape.commented)) e.comment = store_text(c, make_comment(r, shape));
  c.events.push_back(e);
  ++c.files;
}

// ------------------------------------------------------ the writer's format

void append_b64(std::string& out, const char* text) {
  size_t n = std::strlen(text);
  if (!n) return;
  size_t at = out.size();
  // Grows the buffer to the encoder's worst-case length plus a byte, encodes in place, then trims
  // to the count base64_encode_text returns. An empty text writes nothing.
  out.resize(at + base64_encoded_length(n) + 1);
  out.resize(at + base64_encode_text(text, n, &out[at]));
}

void append_hex(std::string& out, uint64_t v, const char* digits) {
  char buf[16];
  int n = 0;
  do {
    // Digits fill buf from its end, least significant first. The do-while emits "0" for zero, and
    // 16 places hold any 64-bit value; for example, 0x1A3 becomes "1A3".
    buf[15 - n++] = digits[v & 15];
    v >>= 4;
  } while (v);
  out.append(buf + 16 - n, static_cast<size_t>(n));
}
void append_size(std::string& out, uint64_t v) { append_hex(out, v, "0123456789ABCDEF"); }
void append_time(std::string& out, int32_t t) { append_hex(out, static_cast<uint32_t>(t), "0123456789abcdef"); }

void append_event(std::string& out, const Catalogue& c, const Event& e) {
  const char* text = c.arena.data();
  switch (e.kind) {
    case Event::OPEN:
      out += "<dir name=\"";
      append_b64(out, text + e.name);
      out += '"';
      if (e.comment) {
        out += " c=\"";
        append_b64(out, text + e.comment);
        out += '"';
      }
      if (e.size) {
        out += " size=\"";
        append_size(out, e.size);
        out += '"';
      }
      out += '>';
      break;
    case Event::FILE_ENTRY:
      out += "<file name=\"";
      append_b64(out, text + e.name);
      out += '"';
      // A file writes ch only when checked and s only when non-zero, but always writes all three
      // times.
      if (e.checked) out += " ch=\"t\"";
      if (e.size) {
        out += " s=\"";
        append_size(out, e.size);
        out += '"';
      }
      out += " at=\"";
      append_time(out, e.atime);
      out += "\" mt=\"";
      append_time(out, e.mtime);
      out += "\" ct=\"";
      append_time(out, e.ctime);
      out += '"';
      if (e.comment) {
        out += " cmm=\"";
        append_b64(out, text + e.comment);
        out += '"';
      }
      out += "/>";
      break;
    case Event::CLOSE:
      out += "</dir>";
      break;
  }
}

std::string document_head(const BrandingTexts& t) {
  std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?><vantis><my><name>";
  append_b64(out, t.user.text());
  out += "</name><disk>";
  append_b64(out, t.disk.text());
  out += "</disk><comments>";
  append_b64(out, t.comments.text());
  out += "</comments><contact>";
  append_b64(out, t.contact.text());
  out += "</contact></my><branding><caption>";
  append_b64(out, t.branding_caption.text());
  out += "</caption><statusline-bootup>";
  append_b64(out, t.branding_statusline_bootup.text());
  out += "</statusline-bootup><welcome-msg>";
  append_b64(out, t.branding_welcome_message.text());
  out += "</welcome-msg></branding><data>";
  return out;
}
const char DOCUMENT_TAIL[] = "</data></vantis>";

bool write_all(int fd, const std::string& s) {
  const char* p = s.data();
  size_t n = s.size();
  while (n) {
    ssize_t done = ::write(fd, p, n);
    if (done <= 0) return false;
    p += done;
    n -= static_cast<size_t>(done);
  }
  return true;
}

}  // namespace

// A directory tree of exactly n entries under one top-level directory, built
// with an explicit stack.
Catalogue generate(size_t n, const Shape& shape, uint64_t seed) {
  Rng r{0x5EEDCA7A1097ull + seed};
  Catalogue c;
  c.events.reserve(n * 11 / 10 + 16);
  struct Open {
    int depth;
    int dirs_left;
    int files_left;
    bool all_marked;
  };
  std::vector<Open> stack;
  auto open_dir = [&](int depth) {
    Event e{};
    e.kind = Event::OPEN;
    e.name = store_text(c, make_name(r, false, shape));
    if (chance(r, shape.commented)) e.comment = store_text(c, make_comment(r, shape));
    c.events.push_back(e);
    ++c.dirs;
    int subdirs = depth < MAX_DEPTH ? static_cast<int>(below(r, 7)) : 0;
    stack.push_back({depth, subdirs, static_cast<int>(below(r, 21)), chance(r, 0.03)});
  };
  // The top directory is made unconditionally, so the tree has at least one entry even for n = 0.
  open_dir(1);
  while (!stack.empty()) {
    Open& top = stack.back();
    // Once n entries exist, the top's plans are zeroed so that it closes. On later passes each
    // ancestor is zeroed and closed too, so every OPEN gets its CLOSE and the count stays exactly
    // n for n >= 1.
    if (c.dirs + c.files >= n) {
      top.dirs_left = top.files_left = 0;
    } else if (top.dirs_left == 0 && top.files_left == 0 && stack.size() == 1) {
      // The natural tree was too small: the top level grows another branch.
      top.dirs_left = 1;
    }
    int left = top.dirs_left + top.files_left;
    if (left == 0) {
      c.events.push_back(Event{Event::CLOSE, false, 0, 0, 0, 0, 0, 0});
      stack.pop_back();
    } else if (below(r, static_cast<uint64_t>(left)) < static_cast<uint64_t>(top.dirs_left)) {
      // The count is lowered before open_dir because its push onto stack can reallocate and leave
      // top dangling.
      --top.dirs_left;
      open_dir(top.depth + 1);
    } else {
      --top.files_left;
      add_file(r, c, top.all_marked, shape);
    }
  }
  // A directory's size is the total of the files below it.
  std::vector<size_t> opened;
  for (size_t i = 0; i < c.events.size(); ++i) {
    Event& e = c.events[i];
    if (e.kind == Event::OPEN) {
      opened.push_back(i);
    } else if (e.kind == Event::CLOSE) {
      // On a CLOSE the directory's finished total goes to its parent. A directory holding a 5-byte
      // file and a subdirectory with a 3-byte file ends at 8.
      uint64_t total = c.events[opened.back()].size;
      opened.pop_back();
      if (!opened.empty()) c.events[opened.back()].size += total;
    } else if (!opened.empty()) {
      c.events[opened.back()].size += e.size;
    }
  }
  return c;
}

BrandingTexts bench_texts() {
  BrandingTexts t;
  t.user = "Benchmarkų Vartotojas";
  t.disk = "Milijonas įrašų";
  t.comments = "Generated by catalogue_bench";
  t.contact = "bench@example.org";
  t.branding_caption = "Vantis bench";
  t.branding_welcome_message = "Sveiki!\nA million entries.";
  return t;
}

// Writes the XML to xml_path and its gzip -9 form, as the viewer writes it, to gz_path.
bool write_catalogue(const Catalogue& c, const BrandingTexts& texts, const std::string& xml_path,
                     const std::string& gz_path) {
  int fd = ::open(xml_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  gzFile gz = gzopen(gz_path.c_str(), "wb9");
  if (fd < 0 || !gz) {
    if (fd >= 0) ::close(fd);
    if (gz) gzclose(gz);
    return false;
  }
  bool ok = true;
  std::string chunk = document_head(texts);
  auto flush = [&] {
    // ok short-circuits, so after the first failed write neither output receives more data.
    ok = ok && write_all(fd, chunk) && gzwrite(gz, chunk.data(), static_cast<unsigned>(chunk.size())) > 0;
    chunk.clear();
  };
  for (const Event& e : c.events) {
    append_event(chunk, c, e);
    if (chunk.size() >= (1u << 20)) flush();
  }
  // The tail keeps the last chunk non-empty. gzwrite returns 0 for a zero-length write, which
  // flush would count as a failure.
  chunk += DOCUMENT_TAIL;
  flush();
  // Both closes run before ok is tested, so both outputs are closed even after a failure, and
  // gzclose also finishes the gzip stream.
  ok = (::close(fd) == 0) && ok;
  ok = (gzclose(gz) == Z_OK) && ok;
  return ok;
}
