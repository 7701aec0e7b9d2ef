// Load, save and memory figures of a 1,000,000-entry catalogue against gzip.
//
// Generates a realistic catalogue (about 10 files per directory, up to 9
// levels, 15 % non-ASCII names, some comments and marks) from a fixed seed in
// a temporary directory, then reports:
//   load  in-process parse, decoding and directory marks, against gzip -dc
//   save  in-process save jobs to a new file, against gzip -9 of the same XML
//   peak memory per entry of a vantis-cat info child, above an empty catalogue
//   vantis-cat info with the programs' allocator and with glibc's, and
//   vantis-cat find against list, whole processes side by side
// Each in-process time is the best of --runs runs; the side-by-side figures
// are medians over --rounds rounds. Options: --entries N, --runs R,
// --rounds P, --keep (leave the generated files in place); --seed S --write
// FILE only writes the catalogue generated from seed S to FILE (the library's
// benchmark makes its ten different catalogues so).

#include <fx.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base64/cencode.h"
#include "bench_support.h"
#include "branding.h"
#include "cat/cat_jobs.h"
#include "debug.h"
#include "shared_icons.h"
#include "widgets/CustomFXTreeList.h"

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

// Mostly 6 to 20 bytes, some shorter, a few long; 15 % with non-ASCII letters.
std::string make_name(Rng& r, bool file) {
  double u = unit(r);
  size_t target = u < 0.8 ? 6 + below(r, 15) : u < 0.9 ? 1 + below(r, 5) : 21 + below(r, 40);
  const char* ext = file && chance(r, 0.85) ? pick(r, EXTENSIONS) : "";
  size_t stem = target > std::strlen(ext) + 1 ? target - std::strlen(ext) : 1;
  bool foreign = chance(r, 0.15);
  std::string name;
  if (foreign) name += pick(r, NON_ASCII_PARTS);
  while (name.size() < stem) name += foreign && chance(r, 0.3) ? pick(r, NON_ASCII_PARTS) : pick(r, ASCII_PARTS);
  return name + ext;
}

std::string make_comment(Rng& r) {
  std::string text;
  size_t target = 10 + below(r, 50);
  while (text.size() < target) {
    text += chance(r, 0.2) ? pick(r, NON_ASCII_PARTS) : pick(r, ASCII_PARTS);
    text += ' ';
  }
  return text;
}

// One entry of the document in document order: a directory's start, a
// file, or a directory's end.
struct Event {
  enum Kind : uint8_t { OPEN, FILE_ENTRY, CLOSE } kind;
  bool checked;
  uint32_t name;     // offset in the text arena
  uint32_t comment;  // offset in the text arena; 0 = none
  uint64_t size;
  int32_t atime, mtime, ctime;
};

struct Catalogue {
  std::vector<Event> events;
  std::string arena{'\0'};  // zero-terminated texts; offset 0 is the empty text
  size_t dirs = 0;
  size_t files = 0;
};

uint32_t store_text(Catalogue& c, const std::string& text) {
  uint32_t at = static_cast<uint32_t>(c.arena.size());
  c.arena += text;
  c.arena += '\0';
  return at;
}

const int MAX_DEPTH = 9;
const int32_t SCAN_TIME = 1363500000;  // March 2013: when the disc was read

void add_file(Rng& r, Catalogue& c, bool all_marked) {
  Event e{};
  e.kind = Event::FILE_ENTRY;
  e.name = store_text(c, make_name(r, true));
  e.checked = all_marked || chance(r, 0.04);
  // Median about 7 kB, a few huge files: about 3.5 MB on average.
  double magnitude = chance(r, 0.005) ? 16.0 + 6.0 * unit(r) : 4.0 + 12.0 * std::pow(unit(r), 1.3);
  e.size = chance(r, 0.04) ? 0 : static_cast<uint64_t>(std::exp(magnitude));
  e.mtime = chance(r, 0.005) ? 0 : static_cast<int32_t>(1041379200 + below(r, 320000000));
  e.ctime = e.mtime ? std::min<int32_t>(SCAN_TIME, e.mtime + static_cast<int32_t>(below(r, 60000000))) : 0;
  e.atime = e.mtime ? std::min<int32_t>(SCAN_TIME, e.mtime + static_cast<int32_t>(below(r, 90000000))) : 0;
  if (chance(r, 0.01)) e.comment = store_text(c, make_comment(r));
  c.events.push_back(e);
  ++c.files;
}

// A directory tree of exactly n entries under one top-level directory, built
// with an explicit stack.
Catalogue generate(size_t n, uint64_t seed = 0) {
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
    e.name = store_text(c, make_name(r, false));
    if (chance(r, 0.01)) e.comment = store_text(c, make_comment(r));
    c.events.push_back(e);
    ++c.dirs;
    int subdirs = depth < MAX_DEPTH ? static_cast<int>(below(r, 7)) : 0;
    stack.push_back({depth, subdirs, static_cast<int>(below(r, 21)), chance(r, 0.03)});
  };
  open_dir(1);
  while (!stack.empty()) {
    Open& top = stack.back();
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
      --top.dirs_left;
      open_dir(top.depth + 1);
    } else {
      --top.files_left;
      add_file(r, c, top.all_marked);
    }
  }
  // A directory's size is the total of the files below it.
  std::vector<size_t> opened;
  for (size_t i = 0; i < c.events.size(); ++i) {
    Event& e = c.events[i];
    if (e.kind == Event::OPEN) {
      opened.push_back(i);
    } else if (e.kind == Event::CLOSE) {
      uint64_t total = c.events[opened.back()].size;
      opened.pop_back();
      if (!opened.empty()) c.events[opened.back()].size += total;
    } else if (!opened.empty()) {
      c.events[opened.back()].size += e.size;
    }
  }
  return c;
}

// ------------------------------------------------------ the writer's format

void append_b64(std::string& out, const char* text) {
  size_t n = std::strlen(text);
  if (!n) return;
  size_t at = out.size();
  out.resize(at + base64_encoded_length(n) + 1);
  out.resize(at + base64_encode_text(text, n, &out[at]));
}

void append_hex(std::string& out, uint64_t v, const char* digits) {
  char buf[16];
  int n = 0;
  do {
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
    ok = ok && write_all(fd, chunk) && gzwrite(gz, chunk.data(), static_cast<unsigned>(chunk.size())) > 0;
    chunk.clear();
  };
  for (const Event& e : c.events) {
    append_event(chunk, c, e);
    if (chunk.size() >= (1u << 20)) flush();
  }
  chunk += DOCUMENT_TAIL;
  flush();
  ok = (::close(fd) == 0) && ok;
  ok = (gzclose(gz) == Z_OK) && ok;
  return ok;
}

// ------------------------------------------------------------ measurement

// The decompressed bytes of a gzip (or plain) file.
bool same_document(const std::string& gz_path, const std::string& xml_path) {
  gzFile a = gzopen(gz_path.c_str(), "rb");
  gzFile b = gzopen(xml_path.c_str(), "rb");
  bool same = a && b;
  std::vector<char> ba(1 << 16), bb(1 << 16);
  while (same) {
    int na = gzread(a, ba.data(), static_cast<unsigned>(ba.size()));
    int nb = gzread(b, bb.data(), static_cast<unsigned>(bb.size()));
    if (na != nb || na < 0 || std::memcmp(ba.data(), bb.data(), static_cast<size_t>(na)) != 0) same = false;
    if (na <= 0) break;
  }
  if (a) gzclose(a);
  if (b) gzclose(b);
  return same;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Commands run side by side: each round runs every command once, in turn, so
// a busy machine slows them alike; ratios are taken within a round and the
// median over the rounds is reported.
struct Contender {
  const char* label;
  std::vector<const char*> argv;
  std::vector<ChildRun> runs;
};

void run_rounds(std::vector<Contender>& contenders, int rounds) {
  for (int r = 0; r < rounds; ++r) {
    for (Contender& c : contenders) {
      ChildRun run = run_child(c.argv, nullptr);
      if (!run.ok) {
        std::fprintf(stderr, "catalogue_bench: %s failed\n", c.label);
        std::exit(1);
      }
      c.runs.push_back(run);
    }
  }
}

// Median ratios of a to b, wall clock and processor time.
void print_ratio(const Contender& a, const Contender& b, const char* target) {
  std::vector<double> wall, cpu, a_wall;
  for (size_t i = 0; i < a.runs.size(); ++i) {
    wall.push_back(a.runs[i].seconds / b.runs[i].seconds);
    cpu.push_back(a.runs[i].cpu_seconds / b.runs[i].cpu_seconds);
    a_wall.push_back(a.runs[i].seconds);
  }
  std::printf("  %-34s %5.2f s   / %-26s ratio %.2f wall, %.2f cpu%s%s\n", a.label, median(a_wall), b.label,
              median(wall), median(cpu), target ? "   " : "", target ? target : "");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && !std::strcmp(argv[1], "--peak-rss")) return peak_rss_main(argv + 2);
  log_set_enabled(false);
  FXApp app("dravel", "dravel");
  app.init(argc, argv, false);

  size_t entries = 1000000;
  int runs = 3;
  int rounds = 7;
  bool keep = false;
  uint64_t seed = 0;
  const char* write_only = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--entries") && i + 1 < argc) {
      entries = std::strtoul(argv[++i], nullptr, 10);
    } else if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else if (!std::strcmp(argv[i], "--keep")) {
      keep = true;
    } else if (!std::strcmp(argv[i], "--seed") && i + 1 < argc) {
      seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (!std::strcmp(argv[i], "--write") && i + 1 < argc) {
      write_only = argv[++i];
    } else {
      std::fprintf(stderr,
                   "usage: catalogue_bench [--entries N] [--runs R] [--rounds P] [--keep]\n"
                   "       catalogue_bench [--entries N] --seed S --write FILE\n");
      return 2;
    }
  }
  if (write_only) {
    const std::string xml = std::string(write_only) + ".xml";
    BrandingTexts texts = bench_texts();
    texts.disk = (std::string("Milijonas įrašų ") + std::to_string(seed)).c_str();
    const bool ok = write_catalogue(generate(entries, seed), texts, xml, write_only);
    ::unlink(xml.c_str());
    if (!ok) std::fprintf(stderr, "catalogue_bench: cannot write %s\n", write_only);
    return ok ? 0 : 1;
  }

  char dir_template[] = "/tmp/vantis-bench-XXXXXX";
  if (!mkdtemp(dir_template)) {
    std::perror("catalogue_bench: mkdtemp");
    return 1;
  }
  const std::string dir = dir_template;
  const std::string xml = dir + "/catalogue.xml";
  const std::string file = dir + "/catalogue.vantis";
  const std::string empty_xml = dir + "/empty.xml";
  const std::string empty = dir + "/empty.vantis";
  const std::string saved = dir + "/saved.vantis";

  std::printf("generating %zu entries in %s ...\n", entries, dir.c_str());
  std::fflush(stdout);
  auto t_gen = std::chrono::steady_clock::now();
  size_t dirs = 0, files = 0;
  {
    Catalogue c = generate(entries);
    dirs = c.dirs;
    files = c.files;
    if (!write_catalogue(c, bench_texts(), xml, file) || !write_catalogue(Catalogue(), BrandingTexts(), empty_xml, empty)) {
      std::fprintf(stderr, "catalogue_bench: cannot write the catalogue in %s\n", dir.c_str());
      return 1;
    }
  }
  struct stat xml_stat {}, gz_stat {};
  stat(xml.c_str(), &xml_stat);
  stat(file.c_str(), &gz_stat);
  std::printf("  %zu directories, %zu files; XML %.1f MB, gzip -9 %.1f MB (%.1f s, not measured)\n", dirs, files,
              xml_stat.st_size / 1e6, gz_stat.st_size / 1e6, seconds_since(t_gen));
  std::fflush(stdout);

  // Baselines.
  double gunzip = best_child_time({"gzip", "-dc", file.c_str(), nullptr}, nullptr, runs);
  double gzip9 = best_child_time({"gzip", "-9", nullptr}, xml.c_str(), runs);

  // In-process load and save with the viewer's jobs.
  create_shared_icons(&app);
  std::unique_ptr<FXMainWindow> holder(new FXMainWindow(&app, "bench"));
  CustomFXTreeList* tree = new CustomFXTreeList(holder.get());
  BrandingTexts texts;
  FXString error;
  double load = 1e30, save = 1e30, first_load = 0;
  for (int i = 0; i < runs; ++i) {
    tree->clearItems();
    auto t0 = std::chrono::steady_clock::now();
    if (!cat_load(&app, file.c_str(), *tree, texts, error)) {
      std::fprintf(stderr, "catalogue_bench: load failed: %s\n", error.text());
      return 1;
    }
    double t = seconds_since(t0);
    // The first load also pays for the process's first touch of its memory.
    if (i == 0) first_load = t;
    load = std::min(load, t);
  }
  for (int i = 0; i < runs; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    if (!cat_save(saved.c_str(), *tree, texts, error)) {
      std::fprintf(stderr, "catalogue_bench: save failed: %s\n", error.text());
      return 1;
    }
    save = std::min(save, seconds_since(t0));
  }
  tree->clearItems();
  bool round_trip = same_document(saved, xml);

  // Peak memory of the command-line tool, above what an empty catalogue takes.
  ChildRun base = measure_peak_rss({VANTIS_CAT_PATH, "info", empty.c_str(), nullptr});
  ChildRun full = measure_peak_rss({VANTIS_CAT_PATH, "info", file.c_str(), nullptr});
  if (!base.ok || !full.ok) {
    std::fprintf(stderr, "catalogue_bench: vantis-cat info failed\n");
    return 1;
  }
  double per_entry = (full.max_rss_kb - base.max_rss_kb) * 1024.0 / static_cast<double>(entries);

  std::printf("\nbest of %d run%s, %zu entries\n", runs, runs == 1 ? "" : "s", entries);
  std::printf("load   %6.2f s   gzip -dc %6.2f s   ratio %.2f (target <= 2.0: %s)\n", load, gunzip, load / gunzip,
              verdict(load <= 2.0 * gunzip));
  std::printf("save   %6.2f s   gzip -9  %6.2f s   ratio %.2f (target <= 1.0: %s)\n", save, gzip9, save / gzip9,
              verdict(save <= gzip9));
  std::printf("memory %6.1f bytes per entry (peak RSS %ld kB, empty catalogue %ld kB; target <= 200: %s)\n",
              per_entry, full.max_rss_kb, base.max_rss_kb, verdict(per_entry <= 200));
  std::printf("first load of the process %.2f s (ratio %.2f); vantis-cat info, whole process: %.2f s\n", first_load,
              first_load / gunzip, full.seconds);
  std::printf("saved document identical to the generated one: %s\n", round_trip ? "yes" : "NO");

  // The command-line tool as a whole, allocators and find against list.
  std::vector<Contender> tools = {
      {"gzip -dc", {"gzip", "-dc", file.c_str(), nullptr}, {}},
      {"vantis-cat info (" VANTIS_CAT_ALLOCATOR ")", {VANTIS_CAT_PATH, "info", file.c_str(), nullptr}, {}},
      {"vantis-cat info (glibc malloc)", {VANTIS_CAT_GLIBC_PATH, "info", file.c_str(), nullptr}, {}},
      {"vantis-cat list", {VANTIS_CAT_PATH, "list", file.c_str(), nullptr}, {}},
      {"vantis-cat find '*.jpg'", {VANTIS_CAT_PATH, "find", file.c_str(), "*.jpg", nullptr}, {}},
      {"vantis-cat find --regex 'ka.*ri'", {VANTIS_CAT_PATH, "find", file.c_str(), "--regex", "ka.*ri", nullptr}, {}},
  };
  std::printf("\nvantis-cat, whole process, median of %d interleaved rounds\n", rounds);
  std::fflush(stdout);
  run_rounds(tools, rounds);
  print_ratio(tools[1], tools[0], nullptr);
  print_ratio(tools[2], tools[0], nullptr);
  print_ratio(tools[1], tools[2], nullptr);
  print_ratio(tools[4], tools[3], "(target <= 1.2)");
  print_ratio(tools[5], tools[3], "(target <= 1.2)");
  ChildRun glibc_full = measure_peak_rss({VANTIS_CAT_GLIBC_PATH, "info", file.c_str(), nullptr});
  ChildRun glibc_base = measure_peak_rss({VANTIS_CAT_GLIBC_PATH, "info", empty.c_str(), nullptr});
  if (glibc_full.ok && glibc_base.ok)
    std::printf("  memory with glibc malloc: %.1f bytes per entry (peak RSS %ld kB)\n",
                (glibc_full.max_rss_kb - glibc_base.max_rss_kb) * 1024.0 / static_cast<double>(entries),
                glibc_full.max_rss_kb);

  if (!keep) {
    for (const std::string& f : {xml, file, empty_xml, empty, saved}) unlink(f.c_str());
    rmdir(dir.c_str());
  } else {
    std::printf("files kept in %s\n", dir.c_str());
  }
  delete_shared_icons();
  return round_trip ? 0 : 1;
}
