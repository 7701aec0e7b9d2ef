// The size map, the statistics and the duplicates of the 1,000,000-entry
// benchmark catalogue (bench_catalogue.h), side by side with the file
// list's fill of the catalogue's largest directory in the real main window:
//   map     layout and paint of the top directory's map at 1280×800
//           (TreemapPicture), and with a display its upload to an image
//   stats   the statistics of the whole catalogue (CatalogueStats)
//   dupes   the duplicates by size and name (DuplicateFinder)
//   fill    the file list filled with the directory of the most entries,
//           as a click in the tree fills it (painted too with a display)
// Each round times all four in turn, so a busy machine slows them alike;
// the ratios to the fill are taken within a round and their medians over
// the rounds printed, with each figure's median by the wall clock and by
// processor time. Options: --entries N, --rounds R (default 5), --png FILE
// (write the map too, to look at), --keep (leave the generated catalogue).

#include <fx.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "branding.h"
#include "cat/cat_jobs.h"
#include "catalogue/CatalogueStats.h"
#include "catalogue/DuplicateFinder.h"
#include "bench_catalogue.h"
#include "main.h"
#include "threads/TestingThread.h"
#include "utils/gfx/GraphicsProvider.h"
#include "vantis.h"
#include "visual/TreemapPicture.h"
#include "visual/png_file.h"
#include "widgets/CustomFXTreeList.h"

namespace {

double cpu_seconds() {
  struct rusage u {};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The directory with the most entries of its own.
CustomFXTreeItem* largest_directory(CustomFXTreeItem* first) {
  CustomFXTreeItem* best = nullptr;
  int most = -1;
  for (CustomFXTreeItem* item = first; item;) {
    if (as_dir(item->getData())) {
      int n = 0;
      for (CustomFXTreeItem* c = item->getFirst(); c; c = c->getNext()) ++n;
      if (n > most) most = n, best = item;
    }
    if (item->getFirst()) {
      item = item->getFirst();
      continue;
    }
    while (item && !item->getNext()) item = item->getParent();
    if (item) item = item->getNext();
  }
  return best;
}

struct Time {
  double wall;
  double cpu;
};

Time timed(FXApp& app, bool display, const std::function<void()>& action) {
  const auto t0 = std::chrono::steady_clock::now();
  const double c0 = cpu_seconds();
  action();
  if (display) {
    app.runWhileEvents();
    app.flush(TRUE);
  }
  return Time{std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), cpu_seconds() - c0};
}

}  // namespace

int main(int argc, char** argv) {
  size_t entries = 1000000;
  int rounds = 5;
  bool keep = false;
  const char* png = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--entries") && i + 1 < argc) {
      entries = std::strtoul(argv[++i], nullptr, 10);
    } else if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else if (!std::strcmp(argv[i], "--png") && i + 1 < argc) {
      png = argv[++i];
    } else if (!std::strcmp(argv[i], "--keep")) {
      keep = true;
    } else {
      std::fprintf(stderr, "usage: figures_bench [--entries N] [--rounds R] [--png FILE] [--keep]\n");
      return 2;
    }
  }

  // The report goes to the real standard output; the log to /dev/null.
  std::fflush(stdout);
  FILE* report = fdopen(dup(STDOUT_FILENO), "w");
  const int null_fd = ::open("/dev/null", O_WRONLY);
  dup2(null_fd, STDOUT_FILENO);
  close(null_fd);

  char dir_template[] = "/tmp/vantis-figures-XXXXXX";
  if (!mkdtemp(dir_template)) {
    std::perror("figures_bench: mkdtemp");
    return 1;
  }
  const std::string dir = dir_template;
  const std::string xml = dir + "/catalogue.xml";
  const std::string file = dir + "/catalogue.vantis";
  const Catalogue generated = generate(entries);
  struct {
    size_t dirs, files;
  } counts = {generated.dirs, generated.files};
  if (!write_catalogue(generated, bench_texts(), xml, file)) {
    std::fprintf(stderr, "figures_bench: cannot write the catalogue in %s\n", dir.c_str());
    return 1;
  }
  unlink(xml.c_str());

  FXApp app("dravel", "dravel");
  app.init(argc, argv, false);
  const char* display_name = std::getenv("DISPLAY");
  const bool display = display_name && *display_name && app.openDisplay();
  if (display) app.create();
  TestingThread::self_check = [] { return true; };
  GraphicsProvider gfx;
  MainWindow* window = new MainWindow(&app, &gfx, nullptr, nullptr, 0, true);
  window->handle(window, FXSEL(SEL_COMMAND, MainWindow::ID_FILE_LIST_TOGGLE_SHOWN), nullptr);
  if (display) {
    window->create();
    while (!window->shown()) app.runOneEvent();
    window->resize(1200, 760);
    app.runWhileEvents();
  }
  BrandingTexts texts;
  FXString error;
  if (!cat_load(&app, file.c_str(), *tree, texts, error)) {
    std::fprintf(stderr, "figures_bench: load failed: %s\n", error.text());
    return 1;
  }
  tree->recalc();
  CustomFXTreeItem* top = tree->getFirstItem();
  CustomFXTreeItem* largest = largest_directory(top);
  int largest_entries = 0;
  for (CustomFXTreeItem* c = largest->getFirst(); c; c = c->getNext()) ++largest_entries;
  std::fprintf(report, "catalogue of %zu entries (%zu directories, %zu files) in %s\n", entries, counts.dirs,
               counts.files, file.c_str());
  std::fprintf(report, "its largest directory holds %d entries; %s; %d rounds\n\n", largest_entries,
               display ? "shown on the X display, painting included" : "no X display: painting left out", rounds);
  std::fflush(report);

  std::unique_ptr<FXImage> upload;
  if (display) {
    upload.reset(new FXImage(&app, NULL, IMAGE_KEEP | IMAGE_OWNED, 1280, 800));
    upload->create();
  }
  TreemapPicture picture;
  size_t map_nodes = 0, groups = 0;
  FXulong stats_files = 0;
  std::vector<double> fill_wall, fill_cpu, map_wall, map_cpu, stats_wall, stats_cpu, dupes_wall, dupes_cpu;
  std::vector<double> map_ratio, stats_ratio, dupes_ratio;
  for (int round = 0; round < rounds; ++round) {
    tree->killSelection(FALSE);
    tree->setCurrentItem(top, FALSE);
    window->fill_filelist_items(top);
    if (display) app.runWhileEvents();
    const Time fill = timed(app, display, [&] {
      tree->killSelection(FALSE);
      tree->setCurrentItem(largest, FALSE);
      tree->selectItem(largest, TRUE);
    });
    const Time map = timed(app, false, [&] {
      picture.draw(top, 1280, 800);
      if (upload) {
        std::memcpy(upload->getData(), picture.image().pixels(), sizeof(FXColor) * 1280 * 800);
        upload->render();
        app.flush(TRUE);
      }
    });
    map_nodes = picture.layout().nodes().size();
    const Time stats = timed(app, false, [&] {
      CatalogueStats figures;
      figures.count(top);
      stats_files = figures.files();
    });
    const Time dupes = timed(app, false, [&] {
      DuplicateFinder finder;
      finder.add(top);
      finder.find();
      groups = finder.groups().size();
    });
    fill_wall.push_back(fill.wall);
    fill_cpu.push_back(fill.cpu);
    map_wall.push_back(map.wall);
    map_cpu.push_back(map.cpu);
    stats_wall.push_back(stats.wall);
    stats_cpu.push_back(stats.cpu);
    dupes_wall.push_back(dupes.wall);
    dupes_cpu.push_back(dupes.cpu);
    map_ratio.push_back(map.wall / fill.wall);
    stats_ratio.push_back(stats.wall / fill.wall);
    dupes_ratio.push_back(dupes.wall / fill.wall);
  }

  bool all_met = true;
  std::fprintf(report, "%-52s %9s %9s %10s\n", "", "wall", "cpu", "/ fill");
  auto line = [&](const char* what, const std::vector<double>& wall, const std::vector<double>& cpu,
                  const std::vector<double>* ratio, double target) {
    const double w = median(wall);
    const bool met = target <= 0 || w <= target;
    all_met = all_met && met;
    std::fprintf(report, "%-52s %7.3f s %7.3f s", what, w, median(cpu));
    if (ratio) std::fprintf(report, " %8.2f x", median(*ratio));
    if (target > 0) std::fprintf(report, "  (target <= %.1f s: %s)", target, met ? "met" : "MISSED");
    std::fprintf(report, "\n");
  };
  line("file list: fill of the largest directory", fill_wall, fill_cpu, nullptr, 0);
  line("size map of the top directory, 1280x800", map_wall, map_cpu, &map_ratio, 0.3);
  line("statistics of the whole catalogue", stats_wall, stats_cpu, &stats_ratio, 0.3);
  line("duplicates by size and name", dupes_wall, dupes_cpu, &dupes_ratio, 1.0);
  std::fprintf(report, "\nthe map has %zu areas; the statistics counted %llu files; %zu groups of duplicates\n",
               map_nodes, static_cast<unsigned long long>(stats_files), groups);
  std::fprintf(report, "%s\n", all_met ? "every figure met its target" : "SOME FIGURES MISSED THEIR TARGET");
  if (png && !save_png(picture.image(), png)) std::fprintf(report, "figures_bench: cannot write %s\n", png);

  if (keep) {
    std::fprintf(report, "the catalogue is kept in %s\n", dir.c_str());
  } else {
    unlink(file.c_str());
    rmdir(dir.c_str());
  }
  std::fclose(report);
  delete window;
  return 0;
}
