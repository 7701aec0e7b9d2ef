// Scan figures of a warm directory tree (default /usr): vantis-cat scan
// against ncdu -x -o /dev/null, a walk that writes nothing worth keeping,
// and against doing the walk and the compression in turn; its peak memory;
// and the viewer's scan from its dialog against the command line.
//
// ncdu is the yardstick: vantis-cat scan and it run in turn, --runs rounds,
// and the median of the rounds' ratios is the figure. The walk's other
// baseline is find -xdev -printf, which lstat()s every entry as the scan
// does and formats a line for each; the compression's is gzip -9 of the
// written catalogue's XML; du -xs --apparent-size is shown beside them, each
// the best of the rounds. The viewer part needs a display (run it under
// xvfb-run); without one it is left out.
// Options: --dir DIR, --runs R, --keep.

#include <fx.h>

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CreateTreeWindow.h"
#include "bench_support.h"
#include "catalogue/CatalogueScan.h"
#include "debug.h"
#include "main.h"
#include "threads/TestingThread.h"
#include "utils/gfx/GraphicsProvider.h"
#include "vantis.h"
#include "widgets/CustomFXTreeList.h"

namespace {

// Starts the scan in the create-tree dialog once it is up.
class DialogDriver : public FXObject {
  FXDECLARE(DialogDriver)

 public:
  enum { ID_POLL = 1 };
  FXApp* app = nullptr;
  std::string dir;
  std::chrono::steady_clock::time_point started;

  long on_poll(FXObject*, FXSelector, void*) {
    FXWindow* w = app->getModalWindow();
    if (w && w->isMemberOf(FXMETACLASS(CreateTreeWindow))) {
      CreateTreeWindow* d = static_cast<CreateTreeWindow*>(w);
      d->folder_field->setText(dir.c_str());
      started = std::chrono::steady_clock::now();
      d->handle(d, FXSEL(SEL_COMMAND, CreateTreeWindow::ID_START), nullptr);
      return 1;
    }
    app->addTimeout(this, ID_POLL, 5);
    return 1;
  }
};

FXDEFMAP(DialogDriver) DialogDriverMap[] = {FXMAPFUNC(SEL_TIMEOUT, DialogDriver::ID_POLL, DialogDriver::on_poll)};
FXIMPLEMENT(DialogDriver, FXObject, DialogDriverMap, ARRAYNUMBER(DialogDriverMap))

// The best time from pressing "Sukurti medį" to the new catalogue on screen
// (tree laid out and drawn, file list filled), in a real main window.
double viewer_scan(FXApp& app, const std::string& dir, int runs, FXulong& entries) {
  GraphicsProvider gfx;
  TestingThread::self_check = [] { return true; };
  MainWindow* window = new MainWindow(&app, &gfx, nullptr, nullptr, 0, true);
  app.create();
  window->show(PLACEMENT_SCREEN);
  app.runWhileEvents();
  DialogDriver driver;
  driver.app = &app;
  driver.dir = dir;
  double best = 1e30;
  for (int i = 0; i < runs; ++i) {
    dirty = false;
    app.addTimeout(&driver, DialogDriver::ID_POLL, 5);
    window->handle(window, FXSEL(SEL_COMMAND, MainWindow::ID_MENU_NEW), nullptr);
    tree->layout();
    tree->repaint();
    app.flush(TRUE);
    best = std::min(best, seconds_since(driver.started));
  }
  entries = 0;
  for (CustomFXTreeItem* item = tree->getFirstItem(); item;) {
    ++entries;
    if (item->getFirst()) {
      item = item->getFirst();
      continue;
    }
    while (item && !item->getNext()) item = item->getParent();
    if (item) item = item->getNext();
  }
  delete window;
  return best;
}

// The decompressed catalogue, for gzip -9 to compress.
bool gunzip_to(const std::string& from, const std::string& to) {
  gzFile in = gzopen(from.c_str(), "rb");
  FILE* out = std::fopen(to.c_str(), "wb");
  bool ok = in && out;
  std::vector<char> buffer(1 << 16);
  int n;
  while (ok && (n = gzread(in, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0)
    ok = std::fwrite(buffer.data(), 1, static_cast<size_t>(n), out) == static_cast<size_t>(n);
  if (in) gzclose(in);
  if (out) ok = std::fclose(out) == 0 && ok;
  return ok;
}

long catalogue_entries(const std::string& file) {
  std::string command = std::string("'") + VANTIS_CAT_PATH + "' info '" + file + "'";
  FILE* p = popen(command.c_str(), "r");
  long total = 0;
  char line[4096];
  while (p && std::fgets(line, sizeof line, p)) {
    if (!std::strncmp(line, "dirs\t", 5)) total += std::atol(line + 5);
    if (!std::strncmp(line, "files\t", 6)) total += std::atol(line + 6);
  }
  if (p) pclose(p);
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && !std::strcmp(argv[1], "--peak-rss")) return peak_rss_main(argv + 2);
  log_set_enabled(false);
  std::string dir = "/usr";
  int runs = 3;
  bool keep = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--dir") && i + 1 < argc) {
      dir = argv[++i];
    } else if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (!std::strcmp(argv[i], "--keep")) {
      keep = true;
    } else {
      std::fprintf(stderr, "usage: scan_bench [--dir DIR] [--runs R] [--keep]\n");
      return 2;
    }
  }
  char work_template[] = "/tmp/vantis-scan-bench-XXXXXX";
  if (!mkdtemp(work_template)) {
    std::perror("scan_bench: mkdtemp");
    return 1;
  }
  const std::string work = work_template;
  const std::string out = work + "/scan.vantis";
  const std::string xml = work + "/scan.xml";
  const std::string empty = work + "/empty";
  mkdir(empty.c_str(), 0755);

  // Warm the tree and make the catalogue whose XML gzip compresses.
  const std::vector<const char*> find = {"find", dir.c_str(), "-xdev", "-printf", "%s %T@ %A@ %C@ %p\n", nullptr};
  const std::vector<const char*> du = {"du", "-xs", "--apparent-size", dir.c_str(), nullptr};
  const std::vector<const char*> scan = {VANTIS_CAT_PATH, "scan", dir.c_str(), out.c_str(), "--quiet", nullptr};
  run_child(find, nullptr);
  if (!run_child(scan, nullptr).ok || !gunzip_to(out, xml)) {
    std::fprintf(stderr, "scan_bench: the scan of %s failed\n", dir.c_str());
    return 1;
  }
  const long entries = catalogue_entries(out);
  struct stat xml_stat {}, gz_stat {};
  stat(xml.c_str(), &xml_stat);
  stat(out.c_str(), &gz_stat);
  std::printf("%s: %ld entries; XML %.1f MB, catalogue %.1f MB\n", dir.c_str(), entries, xml_stat.st_size / 1e6,
              gz_stat.st_size / 1e6);
  std::fflush(stdout);

  const std::vector<const char*> gzip9 = {"gzip", "-9", nullptr};
  // Wall time is the figure; processor time is shown beside it, as it holds
  // when other work on the machine takes the second core away.
  double t_find = 1e30, t_gzip = 1e30, t_du = 1e30, t_scan = 1e30;
  double c_find = 1e30, c_gzip = 1e30, c_du = 1e30, c_scan = 1e30;
  auto round = [](const std::vector<const char*>& argv, const char* in, double& best, double& best_cpu) {
    double cpu = 0;
    best = std::min(best, best_child_time(argv, in, 1, &cpu));
    best_cpu = std::min(best_cpu, cpu);
  };
  const bool have_ncdu = std::system("command -v ncdu >/dev/null 2>&1") == 0;
  if (!have_ncdu) std::printf("ncdu not found (Debian package ncdu): the scan's ratio to it is left out\n");
  const std::vector<const char*> ncdu = {"ncdu", "-x", "-o", "/dev/null", dir.c_str(), nullptr};
  std::vector<double> to_ncdu, to_ncdu_cpu, ncdu_wall, ncdu_cpu;
  for (int i = 0; i < runs; ++i) {
    round(find, nullptr, t_find, c_find);
    round(gzip9, xml.c_str(), t_gzip, c_gzip);
    round(du, nullptr, t_du, c_du);
    const ChildRun ours = run_child(scan, nullptr);
    const ChildRun theirs = have_ncdu ? run_child(ncdu, nullptr) : ChildRun{true, 1, 0, 1};
    if (!ours.ok || !theirs.ok) {
      std::fprintf(stderr, "scan_bench: a scan failed\n");
      return 1;
    }
    t_scan = std::min(t_scan, ours.seconds);
    c_scan = std::min(c_scan, ours.cpu_seconds);
    to_ncdu.push_back(ours.seconds / theirs.seconds);
    to_ncdu_cpu.push_back(ours.cpu_seconds / theirs.cpu_seconds);
    ncdu_wall.push_back(theirs.seconds);
    ncdu_cpu.push_back(theirs.cpu_seconds);
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  };
  const double baseline = t_find + t_gzip;
  std::printf("                                    wall       cpu\n");
  std::printf("find -xdev -printf (the walk)   %7.3f s  %7.3f s\n", t_find, c_find);
  std::printf("gzip -9 of the XML              %7.3f s  %7.3f s\n", t_gzip, c_gzip);
  std::printf("walk + compress in turn         %7.3f s  %7.3f s\n", baseline, c_find + c_gzip);
  std::printf("du -xs --apparent-size          %7.3f s  %7.3f s\n", t_du, c_du);
  std::printf("vantis-cat scan                 %7.3f s  %7.3f s  %.2f x walk + compress (cpu %.2f x)\n", t_scan,
              c_scan, t_scan / baseline, c_scan / (c_find + c_gzip));
  if (have_ncdu)
    std::printf("ncdu -x -o /dev/null (median)   %7.3f s  %7.3f s  vantis-cat scan %.2f x of it (cpu %.2f x), median\n",
                median(ncdu_wall), median(ncdu_cpu), median(to_ncdu), median(to_ncdu_cpu));
  std::fflush(stdout);

  const std::string empty_out = work + "/empty.vantis";
  const std::vector<const char*> scan_empty = {VANTIS_CAT_PATH, "scan", empty.c_str(), empty_out.c_str(), "--quiet",
                                               nullptr};
  ChildRun peak = measure_peak_rss(scan);
  ChildRun peak_empty = measure_peak_rss(scan_empty);
  const double per_entry = entries > 0 ? (peak.max_rss_kb - peak_empty.max_rss_kb) * 1024.0 / entries : 0;
  std::printf("peak memory                     %7.1f MB, %.1f MB empty: %.0f bytes per entry\n",
              peak.max_rss_kb / 1024.0, peak_empty.max_rss_kb / 1024.0, per_entry);

  double t_viewer = 0;
  FXApp app("dravel", "dravel");
  app.init(argc, argv, false);
  const char* display = std::getenv("DISPLAY");
  if (display && *display && app.openDisplay()) {
    FXulong shown = 0;
    t_viewer = viewer_scan(app, dir, runs, shown);
    std::printf("viewer, dialog to tree on screen %6.3f s  %.2f x vantis-cat scan (%llu entries)\n", t_viewer,
                t_viewer / t_scan, static_cast<unsigned long long>(shown));
  } else {
    std::printf("viewer: no display; left out (run under xvfb-run)\n");
  }

  std::printf("\nscan time    %.2f x walk + compress\n", t_scan / baseline);
  if (have_ncdu)
    std::printf("scan time    %.2f x ncdu -x -o /dev/null   target <= 1.2   %s\n", median(to_ncdu),
                verdict(median(to_ncdu) <= 1.2));
  std::printf("peak memory  %.0f bytes per entry       target <= 200   %s\n", per_entry, verdict(per_entry <= 200));
  if (t_viewer > 0)
    std::printf("viewer scan  %.2f x vantis-cat scan    target <= 1.3   %s\n", t_viewer / t_scan,
                verdict(t_viewer <= 1.3 * t_scan));
  if (keep)
    std::printf("files kept in %s\n", work.c_str());
  else
    std::system(("rm -rf '" + work + "'").c_str());
  return 0;
}
