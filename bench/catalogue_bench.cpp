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

#include "ProgressWindow.h"
#include "bench_catalogue.h"
#include "bench_support.h"
#include "branding.h"
#include "cat/cat_jobs.h"
#include "debug.h"
#include "main.h"
#include "shared_icons.h"
#include "threads/TestingThread.h"
#include "utils/gfx/GraphicsProvider.h"
#include "vantis.h"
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

// Median ratios of a to b, wall clock and processor time; a minus a_less
// when given (a whole process less the part of it measured apart).
void print_ratio_less(const Contender& a, const Contender& b, const char* target, const Contender* a_less = nullptr) {
  std::vector<double> wall, cpu, a_wall;
  for (size_t i = 0; i < a.runs.size(); ++i) {
    const double w = a.runs[i].seconds - (a_less ? a_less->runs[i].seconds : 0);
    const double c = a.runs[i].cpu_seconds - (a_less ? a_less->runs[i].cpu_seconds : 0);
    wall.push_back(w / b.runs[i].seconds);
    cpu.push_back(c / b.runs[i].cpu_seconds);
    a_wall.push_back(w);
  }
  std::string label = a.label;
  if (a_less) label += std::string(" - ") + a_less->label;
  std::printf("  %-40s %5.2f s / %-24s ratio %.2f wall, %.2f cpu%s%s\n", label.c_str(), median(a_wall), b.label,
              median(wall), median(cpu), target ? "   " : "", target ? target : "");
}

double median_ratio(const Contender& a, const Contender& b, const Contender* a_less = nullptr) {
  std::vector<double> wall;
  for (size_t i = 0; i < a.runs.size(); ++i)
    wall.push_back((a.runs[i].seconds - (a_less ? a_less->runs[i].seconds : 0)) / b.runs[i].seconds);
  return median(wall);
}

bool have_program(const char* name) {
  const std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

off_t file_size(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

// ------------------------------------------------------------ the viewer

// Watches a load or a save in the real main window: notes when the
// progress window's jobs are done (its bar full) and when the message box
// that ends the command (the welcome message, "saved") shows, and answers
// the box at once.
class BoxWatcher : public FXObject {
  FXDECLARE(BoxWatcher)

 public:
  enum { ID_POLL = 1 };
  FXApp* app = nullptr;
  bool done = false;
  bool shown = false;
  std::chrono::steady_clock::time_point jobs_done, box_shown;

  void arm(FXApp* a) {
    app = a;
    done = shown = false;
    app->addTimeout(this, ID_POLL, 2);
  }
  long on_poll(FXObject*, FXSelector, void*) {
    FXWindow* w = app->getModalWindow();
    const auto now = std::chrono::steady_clock::now();
    if (w && w->isMemberOf(FXMETACLASS(ProgressWindow)) && !done) {
      const FXProgressBar* bar = static_cast<ProgressWindow*>(w)->progress;
      if (bar->getProgress() == bar->getTotal()) {
        done = true;
        jobs_done = now;
      }
    }
    if (w && w->isMemberOf(FXMETACLASS(FXMessageBox))) {
      shown = true;
      box_shown = now;
      w->handle(this, FXSEL(SEL_COMMAND, FXMessageBox::ID_CLICKED_OK), nullptr);
      return 1;
    }
    app->addTimeout(this, ID_POLL, 2);
    return 1;
  }
};

FXDEFMAP(BoxWatcher) BoxWatcherMap[] = {FXMAPFUNC(SEL_TIMEOUT, BoxWatcher::ID_POLL, BoxWatcher::on_poll)};
FXIMPLEMENT(BoxWatcher, FXObject, BoxWatcherMap, ARRAYNUMBER(BoxWatcherMap))

struct ViewerTimes {
  double to_box = 0;  // from the command to its message box
  double jobs = 0;    // until the progress window's jobs are done
  double after = 0;   // from then to the box, less the window's closing delay
};

// The progress window stays a second after its jobs succeeded.
const double CLOSING_DELAY = 1.0;

// A load (the welcome message ends it) or a save ("saved") in the viewer's
// main window, from the file dialog's answer on.
ViewerTimes viewer_command(FXApp& app, MainWindow* window, bool load, const std::string& path) {
  BoxWatcher watcher;
  watcher.arm(&app);
  const auto t0 = std::chrono::steady_clock::now();
  if (load)
    window->load_catalogue(path.c_str());
  else
    window->save_catalogue(path.c_str());
  app.removeTimeout(&watcher, BoxWatcher::ID_POLL);
  ViewerTimes t;
  if (!watcher.shown || !watcher.done) return t;
  t.to_box = std::chrono::duration<double>(watcher.box_shown - t0).count();
  t.jobs = std::chrono::duration<double>(watcher.jobs_done - t0).count();
  t.after = std::chrono::duration<double>(watcher.box_shown - watcher.jobs_done).count() - CLOSING_DELAY;
  return t;
}

void print_viewer(const char* what, const ViewerTimes& t) {
  std::printf("  %-30s %6.2f s to its box: the jobs %.2f s, the window's closing delay %.2f s, then %.2f s\n", what,
              t.to_box, t.jobs, CLOSING_DELAY, t.after);
}

// The viewer's load and save of the catalogue, best of runs each, with the
// log off (as the desktop entry starts it) and on (written to a file).
void viewer_figures(FXApp& app, const std::string& file, const std::string& saved, const std::string& log_path,
                    int runs) {
  GraphicsProvider gfx;
  TestingThread::self_check = [] { return true; };
  MainWindow* window = new MainWindow(&app, &gfx, nullptr, nullptr, 0, true);
  app.create();
  window->show(PLACEMENT_SCREEN);
  app.runWhileEvents();
  auto best = [](ViewerTimes a, const ViewerTimes& b) { return a.to_box == 0 || b.to_box < a.to_box ? b : a; };
  ViewerTimes load_quiet, load_logged, save_quiet;
  for (int i = 0; i < runs; ++i) {
    dirty = false;
    load_quiet = best(load_quiet, viewer_command(app, window, true, file));
    save_quiet = best(save_quiet, viewer_command(app, window, false, saved));
  }
  // With the log on, its lines go to a file rather than among the figures.
  std::fflush(stdout);
  const int out = dup(STDOUT_FILENO);
  const int log_fd = ::open(log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(log_fd, STDOUT_FILENO);
  log_set_enabled(true);
  for (int i = 0; i < runs; ++i) {
    dirty = false;
    load_logged = best(load_logged, viewer_command(app, window, true, file));
  }
  log_set_enabled(false);
  std::fflush(stdout);
  dup2(out, STDOUT_FILENO);
  close(out);
  close(log_fd);
  std::printf("\nthe viewer, a real main window, best of %d runs\n", runs);
  print_viewer("load, the log off", load_quiet);
  print_viewer("load, the log on (to a file)", load_logged);
  print_viewer("save, the log off", save_quiet);
  dirty = false;
  delete window;
}

// The long comments and non-ASCII names of the second catalogue.
Shape texts_heavy() {
  Shape shape;
  shape.foreign = 0.8;
  shape.commented = 0.3;
  shape.comment_least = 200;
  shape.comment_spread = 2800;
  return shape;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && !std::strcmp(argv[1], "--peak-rss")) return peak_rss_main(argv + 2);
  log_set_enabled(false);
  FXApp app("dravel", "dravel");
  app.init(argc, argv, false);

  size_t entries = 1000000;
  size_t heavy_entries = 100000;
  int runs = 3;
  int rounds = 7;
  bool keep = false;
  uint64_t seed = 0;
  const char* write_only = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--entries") && i + 1 < argc) {
      entries = std::strtoul(argv[++i], nullptr, 10);
    } else if (!std::strcmp(argv[i], "--heavy-entries") && i + 1 < argc) {
      heavy_entries = std::strtoul(argv[++i], nullptr, 10);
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
                   "usage: catalogue_bench [--entries N] [--heavy-entries N] [--runs R] [--rounds P] [--keep]\n"
                   "       catalogue_bench [--entries N] --seed S --write FILE\n");
      return 2;
    }
  }
  if (write_only) {
    const std::string xml = std::string(write_only) + ".xml";
    BrandingTexts texts = bench_texts();
    texts.disk = (std::string("Milijonas įrašų ") + std::to_string(seed)).c_str();
    const bool ok = write_catalogue(generate(entries, Shape(), seed), texts, xml, write_only);
    ::unlink(xml.c_str());
    if (!ok) std::fprintf(stderr, "catalogue_bench: cannot write %s\n", write_only);
    return ok ? 0 : 1;
  }
  const bool have_igzip = have_program("igzip");
  const bool have_pigz = have_program("pigz");
  if (!have_igzip) std::printf("igzip not found (Debian package isal): its figures are left out\n");
  if (!have_pigz) std::printf("pigz not found (Debian package pigz): the save's ratio is left out\n");

  char dir_template[] = "/tmp/vantis-bench-XXXXXX";
  if (!mkdtemp(dir_template)) {
    std::perror("catalogue_bench: mkdtemp");
    return 1;
  }
  const std::string dir = dir_template;
  const std::string xml = dir + "/catalogue.xml";
  const std::string file = dir + "/catalogue.vantis";
  const std::string gzip9_file = dir + "/catalogue.gz";
  const std::string empty_xml = dir + "/empty.xml";
  const std::string empty = dir + "/empty.vantis";
  const std::string saved = dir + "/saved.vantis";
  const std::string copied = dir + "/copied.vantis";
  const std::string heavy_xml = dir + "/heavy.xml";
  const std::string heavy = dir + "/heavy.vantis";
  const std::string heavy_copied = dir + "/heavy-copied.vantis";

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
  {
    Catalogue c = generate(heavy_entries, texts_heavy());
    if (!write_catalogue(c, bench_texts(), heavy_xml, heavy)) {
      std::fprintf(stderr, "catalogue_bench: cannot write the second catalogue in %s\n", dir.c_str());
      return 1;
    }
  }
  // What gzip -9 makes of the document: the size a save must not exceed.
  const std::string gzip9_command = "gzip -9 < '" + xml + "' > '" + gzip9_file + "'";
  if (std::system(gzip9_command.c_str()) != 0) {
    std::fprintf(stderr, "catalogue_bench: gzip -9 failed\n");
    return 1;
  }
  std::printf("  %zu directories, %zu files; XML %.1f MB, gzip -9 %.1f MB (%.1f s, not measured)\n", dirs, files,
              file_size(xml) / 1e6, file_size(gzip9_file) / 1e6, seconds_since(t_gen));
  std::printf("  second catalogue: %zu entries, long comments and non-ASCII names; XML %.1f MB, gzip %.1f MB\n",
              heavy_entries, file_size(heavy_xml) / 1e6, file_size(heavy) / 1e6);
  std::fflush(stdout);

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
  const bool round_trip = same_document(saved, xml);
  const bool one_member = std::system(("gzip -t '" + saved + "'").c_str()) == 0;

  // Peak memory of the command-line tool, above what an empty catalogue takes.
  ChildRun base = measure_peak_rss({VANTIS_CAT_PATH, "info", empty.c_str(), nullptr});
  ChildRun full = measure_peak_rss({VANTIS_CAT_PATH, "info", file.c_str(), nullptr});
  if (!base.ok || !full.ok) {
    std::fprintf(stderr, "catalogue_bench: vantis-cat info failed\n");
    return 1;
  }
  double per_entry = (full.max_rss_kb - base.max_rss_kb) * 1024.0 / static_cast<double>(entries);

  std::printf("\nin this process, best of %d run%s, %zu entries\n", runs, runs == 1 ? "" : "s", entries);
  std::printf("  load (parse, decoding, marks) %6.2f s, the first %6.2f s; save %6.2f s\n", load, first_load, save);
  std::printf("  saved document identical to the generated one: %s; gzip -t: %s\n", round_trip ? "yes" : "NO",
              one_member ? "passes" : "FAILS");

  // The viewer's own load and save, from the file dialog's answer to the
  // message box that ends each.
  const char* display = std::getenv("DISPLAY");
  if (display && *display && app.openDisplay()) {
    // The main window makes the icons its tree shows.
    delete_shared_icons();
    viewer_figures(app, file, saved, dir + "/viewer.log", runs);
  } else {
    std::printf("\nthe viewer: no display; left out (run under xvfb-run)\n");
  }
  unlink((dir + "/viewer.log").c_str());

  // Whole processes side by side.
  const char* info_label = "vantis-cat info (" VANTIS_CAT_ALLOCATOR ")";
  std::vector<Contender> tools = {
      {"gzip -dc", {"gzip", "-dc", file.c_str(), nullptr}, {}},
      {info_label, {VANTIS_CAT_PATH, "info", file.c_str(), nullptr}, {}},
      {"vantis-cat info (glibc malloc)", {VANTIS_CAT_GLIBC_PATH, "info", file.c_str(), nullptr}, {}},
      {"vantis-cat list", {VANTIS_CAT_PATH, "list", file.c_str(), nullptr}, {}},
      {"vantis-cat find '*.jpg'", {VANTIS_CAT_PATH, "find", file.c_str(), "*.jpg", nullptr}, {}},
      {"vantis-cat find --regex 'ka.*ri'", {VANTIS_CAT_PATH, "find", file.c_str(), "--regex", "ka.*ri", nullptr}, {}},
      {"vantis-cat copy", {VANTIS_CAT_PATH, "copy", file.c_str(), copied.c_str(), nullptr}, {}},
  };
  enum { GUNZIP, INFO, INFO_GLIBC, LIST, FIND_MASK, FIND_REGEX, COPY, IGZIP, PIGZ };
  if (have_igzip) tools.push_back({"igzip -dc", {"igzip", "-dc", file.c_str(), nullptr}, {}});
  if (have_pigz) tools.push_back({"pigz -9 -p 2", {"pigz", "-9", "-p", "2", nullptr}, {}});
  std::printf("\nwhole processes, median of %d interleaved rounds\n", rounds);
  std::fflush(stdout);
  for (int r = 0; r < rounds; ++r) {
    for (Contender& c : tools) {
      ChildRun run = run_child(c.argv, &c == &tools.back() && have_pigz ? xml.c_str() : nullptr);
      if (!run.ok) {
        std::fprintf(stderr, "catalogue_bench: %s failed\n", c.label);
        return 1;
      }
      c.runs.push_back(run);
    }
  }
  print_ratio_less(tools[INFO], tools[GUNZIP], "(target <= 0.6)");
  if (have_igzip) print_ratio_less(tools[INFO], tools[IGZIP], nullptr);
  print_ratio_less(tools[INFO_GLIBC], tools[GUNZIP], nullptr);
  print_ratio_less(tools[INFO], tools[INFO_GLIBC], nullptr);
  print_ratio_less(tools[FIND_MASK], tools[LIST], "(target <= 1.2)");
  print_ratio_less(tools[FIND_REGEX], tools[LIST], "(target <= 1.2)");
  if (have_pigz) print_ratio_less(tools[COPY], tools[have_igzip ? PIGZ : PIGZ - 1], "(target <= 0.5)", &tools[INFO]);
  const off_t saved_size = file_size(copied);
  const off_t gzip9_size = file_size(gzip9_file);
  std::printf("  saved file %lld bytes, gzip -9 of the document %lld bytes: %.3f (target <= 1)\n",
              static_cast<long long>(saved_size), static_cast<long long>(gzip9_size),
              static_cast<double>(saved_size) / static_cast<double>(gzip9_size));
  ChildRun glibc_full = measure_peak_rss({VANTIS_CAT_GLIBC_PATH, "info", file.c_str(), nullptr});
  ChildRun glibc_base = measure_peak_rss({VANTIS_CAT_GLIBC_PATH, "info", empty.c_str(), nullptr});
  if (glibc_full.ok && glibc_base.ok)
    std::printf("  memory with glibc malloc: %.1f bytes per entry (peak RSS %ld kB)\n",
                (glibc_full.max_rss_kb - glibc_base.max_rss_kb) * 1024.0 / static_cast<double>(entries),
                glibc_full.max_rss_kb);

  // The second catalogue: the reading of long texts and non-ASCII names.
  std::vector<Contender> heavy_tools = {
      {"gzip -dc (second catalogue)", {"gzip", "-dc", heavy.c_str(), nullptr}, {}},
      {"vantis-cat info (second)", {VANTIS_CAT_PATH, "info", heavy.c_str(), nullptr}, {}},
      {"vantis-cat copy (second)", {VANTIS_CAT_PATH, "copy", heavy.c_str(), heavy_copied.c_str(), nullptr}, {}},
  };
  if (have_igzip) heavy_tools.push_back({"igzip -dc (second)", {"igzip", "-dc", heavy.c_str(), nullptr}, {}});
  if (have_pigz) heavy_tools.push_back({"pigz -9 -p 2 (second)", {"pigz", "-9", "-p", "2", nullptr}, {}});
  for (int r = 0; r < rounds; ++r) {
    for (Contender& c : heavy_tools) {
      ChildRun run = run_child(c.argv, &c == &heavy_tools.back() && have_pigz ? heavy_xml.c_str() : nullptr);
      if (!run.ok) {
        std::fprintf(stderr, "catalogue_bench: %s failed\n", c.label);
        return 1;
      }
      c.runs.push_back(run);
    }
  }
  std::printf("\nsecond catalogue, median of %d interleaved rounds\n", rounds);
  print_ratio_less(heavy_tools[1], heavy_tools[0], "(target <= 0.6)");
  if (have_igzip) print_ratio_less(heavy_tools[1], heavy_tools[3], nullptr);
  if (have_pigz) print_ratio_less(heavy_tools[2], heavy_tools.back(), "(target <= 0.5)", &heavy_tools[1]);
  const bool heavy_same = same_document(heavy_copied, heavy_xml);
  std::printf("  copied document identical to the generated one: %s\n", heavy_same ? "yes" : "NO");

  const double load_ratio = median_ratio(tools[INFO], tools[GUNZIP]);
  const double heavy_ratio = median_ratio(heavy_tools[1], heavy_tools[0]);
  std::printf("\nload          %.2f x gzip -dc (wall, median)        target <= 0.6   %s\n", load_ratio,
              verdict(load_ratio <= 0.6));
  std::printf("load, second  %.2f x gzip -dc                       target <= 0.6   %s\n", heavy_ratio,
              verdict(heavy_ratio <= 0.6));
  if (have_pigz) {
    const double save_ratio = median_ratio(tools[COPY], tools.back(), &tools[INFO]);
    std::printf("save          %.2f x pigz -9 -p 2 (copy less info)  target <= 0.5   %s\n", save_ratio,
                verdict(save_ratio <= 0.5));
  }
  std::printf("saved size    %.3f x gzip -9                        target <= 1     %s\n",
              static_cast<double>(saved_size) / static_cast<double>(gzip9_size), verdict(saved_size <= gzip9_size));
  std::printf("memory        %.1f bytes per entry (peak RSS %ld kB, empty catalogue %ld kB)  target <= 200  %s\n",
              per_entry, full.max_rss_kb, base.max_rss_kb, verdict(per_entry <= 200));

  if (!keep) {
    for (const std::string& f : {xml, file, gzip9_file, empty_xml, empty, saved, copied, heavy_xml, heavy, heavy_copied})
      unlink(f.c_str());
    rmdir(dir.c_str());
  } else {
    std::printf("files kept in %s\n", dir.c_str());
  }
  delete_shared_icons();
  return round_trip && heavy_same && one_member ? 0 : 1;
}
