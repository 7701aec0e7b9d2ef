// Load, save and memory figures of a 1,000,000-entry catalogue against gzip.
//
// Generates the benchmarks' catalogue (bench_catalogue.h: about 10 files
// per directory, up to 9 levels, 15 % non-ASCII names, some comments and
// marks) from a fixed seed in a temporary directory, then reports:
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

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench_catalogue.h"
#include "bench_support.h"
#include "branding.h"
#include "cat/cat_jobs.h"
#include "debug.h"
#include "shared_icons.h"
#include "widgets/CustomFXTreeList.h"

namespace {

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
  const Catalogue generated = generate(entries);
  const size_t dirs = generated.dirs, files = generated.files;
  if (!write_catalogue(generated, bench_texts(), xml, file) ||
      !write_catalogue(Catalogue(), BrandingTexts(), empty_xml, empty)) {
    std::fprintf(stderr, "catalogue_bench: cannot write the catalogue in %s\n", dir.c_str());
    return 1;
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
