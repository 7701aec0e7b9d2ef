// File list figures in a catalogue of 1,000,000 entries with one directory
// of 100,000 files: filling the list with that directory, each of the five
// sorts in both directions, selecting its files by a mask, and a shift-click
// that selects all its rows (every row notifies the main window, which
// selects the row's entry in the tree). Beside them, the search over the
// whole catalogue: a mask that matches about 1 % of the files, with letter
// case ignored and kept, as one run and up to its first 100 results when it
// goes in the slices the viewer gives it.
//
// The real main window does the work. With an X display (DISPLAY set, for
// example under xvfb-run) the window is shown and every figure includes
// painting the list; without one the window is only constructed and the
// figures leave painting out. The log is written as the viewer writes it,
// to /dev/null. Each figure is the median of --runs runs (default 5), in
// wall-clock and in processor time of this process.
// Options: --entries N, --files N (the large directory), --runs R.

#include <fx.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "catalogue/CatalogueSearch.h"
#include "catalogue/marking.h"
#include "catalogue/name_mask.h"
#include "debug.h"
#include "main.h"
#include "threads/TestingThread.h"
#include "utils/gfx/GraphicsProvider.h"
#include "vantis.h"
#include "widgets/CustomFXTreeList.h"

namespace {

// splitmix64: the same catalogue on every machine.
struct Rng {
  uint64_t state;
  uint64_t next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  uint64_t below(uint64_t n) { return next() % n; }
};

const char* const STEMS[] = {"IMG_", "DSC", "scan ", "Šeimos nuotrauka ", "dokumentas_", "Ąžuolas ", "track ",
                             "backup-", "žiema ", "report "};
const char* const EXTENSIONS[] = {".JPG", ".jpg", ".png", ".tif", ".pdf", ".txt", ".mp3", ".doc", ".zip", ".xml"};

std::string file_name(Rng& r) {
  std::string name = STEMS[r.below(10)];
  name += std::to_string(r.below(1000000));
  name += EXTENSIONS[r.below(10)];
  return name;
}

struct Builder {
  CustomFXTreeList& tree;
  Rng rng{0xF11E11575EEDull};
  size_t entries = 0;

  CustomFXTreeItem* add_dir(CustomFXTreeItem* parent, const std::string& name) {
    CatalogueStore& store = tree.get_store();
    vn_dir* rec = store.make<vn_dir>();
    rec->name = store.text(name.c_str(), name.size());
    rec->size = rng.below(1ull << 34);
    CustomFXTreeItem* item = new (store) CustomFXTreeItem(FXString(), dir_icon, dir_icon, rec);
    item->lend_label(rec->name);
    tree.appendItem(parent, item, FALSE);
    ++entries;
    return item;
  }
  void add_file(CustomFXTreeItem* parent) {
    CatalogueStore& store = tree.get_store();
    vn_file* rec = store.make<vn_file>();
    std::string name = file_name(rng);
    rec->name = store.text(name.c_str(), name.size());
    rec->size = rng.below(1ull << 26);
    rec->utc_mtime = static_cast<FXint>(1041379200 + rng.below(320000000));
    rec->utc_ctime = static_cast<FXint>(1041379200 + rng.below(320000000));
    rec->utc_atime = static_cast<FXint>(1041379200 + rng.below(320000000));
    rec->checked = rng.below(25) == 0;
    FXIcon* icon = file_mark_icon(rec->checked);
    CustomFXTreeItem* item = new (store) CustomFXTreeItem(FXString(), icon, icon, rec);
    item->lend_label(rec->name);
    tree.appendItem(parent, item, FALSE);
    ++entries;
  }
};

// A top directory with many directories of about a hundred files, then the
// large directory last, where a search from the first item would go
// through everything else first.
CustomFXTreeItem* build_catalogue(CustomFXTreeList& tree, size_t total, size_t big_files) {
  Builder b{tree};
  CustomFXTreeItem* top = b.add_dir(nullptr, "Milijonas įrašų");
  const size_t rest = total - 2 - big_files;
  int d = 0;
  while (b.entries - 1 < rest) {
    CustomFXTreeItem* dir = b.add_dir(top, "katalogas " + std::to_string(d++));
    for (int s = 0; s < 30 && b.entries - 1 < rest; ++s) {
      CustomFXTreeItem* sub = b.add_dir(dir, "poaplankis " + std::to_string(s));
      for (int f = 0; f < 99 && b.entries - 1 < rest; ++f) b.add_file(sub);
    }
  }
  CustomFXTreeItem* big = b.add_dir(top, "Didelis aplankas");
  for (size_t f = 0; f < big_files; ++f) b.add_file(big);
  derive_directory_marks(tree);
  return big;
}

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

}  // namespace

int main(int argc, char** argv) {
  size_t entries = 1000000;
  size_t big_files = 100000;
  int runs = 5;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--entries") && i + 1 < argc) {
      entries = std::strtoul(argv[++i], nullptr, 10);
    } else if (!std::strcmp(argv[i], "--files") && i + 1 < argc) {
      big_files = std::strtoul(argv[++i], nullptr, 10);
    } else if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: filelist_bench [--entries N] [--files N] [--runs R]\n");
      return 2;
    }
  }
  if (entries < big_files + 2) {
    std::fprintf(stderr, "filelist_bench: --entries must exceed --files by at least 2\n");
    return 2;
  }

  // The report goes to the real standard output; the log to /dev/null.
  std::fflush(stdout);
  FILE* report = fdopen(dup(STDOUT_FILENO), "w");
  int null_fd = ::open("/dev/null", O_WRONLY);
  dup2(null_fd, STDOUT_FILENO);
  close(null_fd);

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
  FXIconList* list = window->file_list;

  auto t_build = std::chrono::steady_clock::now();
  CustomFXTreeItem* big = build_catalogue(*tree, entries, big_files);
  tree->recalc();
  const double build_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t_build).count();
  std::fprintf(report, "catalogue of %zu entries, the large directory %zu files, built in %.1f s (not measured)\n",
               entries, big_files, build_s);
  std::fprintf(report, "%s; median of %d runs; the log goes to /dev/null\n\n",
               display ? "shown on the X display, painting included" : "no X display: painting left out", runs);
  std::fflush(report);

  // Runs action, then lets the window lay out and paint what it changed.
  struct Time {
    double wall;
    double cpu;
  };
  auto timed = [&](const std::function<void()>& action) {
    auto t0 = std::chrono::steady_clock::now();
    double c0 = cpu_seconds();
    action();
    if (display) {
      app.runWhileEvents();
      app.flush(TRUE);
    }
    return Time{std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), cpu_seconds() - c0};
  };

  struct Figure {
    std::string what;
    double target;
    std::vector<double> wall;
    std::vector<double> cpu;
  };
  std::vector<Figure> figures;
  auto record = [&](const std::string& what, Time t, double target = 0.3) {
    for (Figure& f : figures)
      if (f.what == what) {
        f.wall.push_back(t.wall);
        f.cpu.push_back(t.cpu);
        return;
      }
    figures.push_back({what, target, {t.wall}, {t.cpu}});
  };

  struct Key {
    const char* name;
    FXSelector id;
  } keys[] = {{"name", MainWindow::ID_SORT_BUTTON_NAME},   {"size", MainWindow::ID_SORT_BUTTON_SIZE},
              {"mtime", MainWindow::ID_SORT_BUTTON_MTIME}, {"ctime", MainWindow::ID_SORT_BUTTON_CTIME},
              {"atime", MainWindow::ID_SORT_BUTTON_ATIME}};
  NameMatcher mask;
  mask.compile("*.jpg", PatternType::MASK);

  // One stem in ten and one extension in ten: about 1 % of the files.
  SearchCriteria one_percent;
  one_percent.pattern = "track *.mp3";
  SearchCriteria one_percent_case = one_percent;
  one_percent_case.match_case = true;
  // The slice the viewer's search thread takes between two looks at its
  // stop flag and two deliveries of results.
  const size_t slice = 4096;
  size_t found_any_case = 0, found_case = 0, visited = 0;

  for (int run = 0; run < runs; ++run) {
    // The order a sort starts from matters: every run starts from name
    // ascending, the order installed at start-up.
    window->clear_sort_states();
    window->handle(window, FXSEL(SEL_COMMAND, MainWindow::ID_SORT_BUTTON_NAME), nullptr);
    tree->setCurrentItem(big->getParent(), FALSE);
    window->fill_filelist_items(big->getParent());

    record("fill the list (100,000 rows, sorted by name)", timed([&] {
             tree->killSelection(FALSE);
             tree->setCurrentItem(big, FALSE);
             tree->selectItem(big, TRUE);
           }));
    for (const Key& key : keys) {
      // A key's first press sorts ascending, its second descending.
      window->clear_sort_states();
      for (const char* direction : {"ascending", "descending"})
        record(std::string("sort by ") + key.name + " " + direction,
               timed([&] { window->handle(window, FXSEL(SEL_COMMAND, key.id), nullptr); }));
    }
    list->killSelection(FALSE);
    record("select by the mask *.jpg", timed([&] { window->file_list_select_by_mask(mask, true); }));

    // Each result vector starts empty, as a new search's does.
    CatalogueSearch search;
    search.prepare(one_percent);
    record("search all entries, track *.mp3, any case", timed([&] {
             std::vector<CustomFXTreeItem*> found;
             search.run(tree->getFirstItem(), found);
             found_any_case = found.size();
           }),
           0.5);
    visited = search.visited();
    record("  its first 100 results, in slices of 4096", timed([&] {
             std::vector<CustomFXTreeItem*> found;
             search.start(tree->getFirstItem());
             while (found.size() < 100 && !search.step(slice, found)) {
             }
           }),
           0.1);
    search.prepare(one_percent_case);
    record("search all entries, track *.mp3, case kept", timed([&] {
             std::vector<CustomFXTreeItem*> found;
             search.run(tree->getFirstItem(), found);
             found_case = found.size();
           }),
           0.5);

    // Shift-click: a click on the first row, then a shift-click on the last.
    list->killSelection(FALSE);
    FXint last = list->getNumItems() - 1;
    FXEvent ev{};
    ev.code = LEFTBUTTON;
    ev.click_count = 1;
    auto click = [&](FXint row, FXuint state) {
      list->makeItemVisible(row);
      if (display) app.runWhileEvents();
      FXint y = 0;
      if (display) {
        while (y < list->getHeight() && list->getItemAt(20, y) != row) ++y;
      }
      ev.win_x = 20;
      ev.win_y = y;
      ev.state = state;
      if (!display) {
        // Without a display the list has no geometry: the press lands on
        // the row the way the toolkit's own press handler would put it.
        list->setCurrentItem(row, TRUE);
        if (state & SHIFTMASK)
          list->extendSelection(row, TRUE);
        else {
          list->killSelection(TRUE);
          list->selectItem(row, TRUE);
          list->setAnchorItem(row);
        }
        return;
      }
      list->handle(list, FXSEL(SEL_LEFTBUTTONPRESS, 0), &ev);
      list->handle(list, FXSEL(SEL_LEFTBUTTONRELEASE, 0), &ev);
    };
    click(0, 0);
    record("shift-click selecting all rows", timed([&] { click(last, SHIFTMASK); }));
    FXint selected = 0;
    for (FXint i = 0; i < list->getNumItems(); ++i) selected += list->isItemSelected(i) ? 1 : 0;
    if (selected != list->getNumItems()) {
      std::fprintf(report, "filelist_bench: the shift-click selected %d of %d rows\n", selected,
                   list->getNumItems());
      return 1;
    }
  }

  // On a machine shared with other work the wall clock also counts the
  // time this process waited for a processor; the processor time does not.
  bool all_met = true;
  std::fprintf(report, "%-48s %9s %9s\n", "", "wall", "cpu");
  for (const Figure& f : figures) {
    double wall = median(f.wall);
    double cpu = median(f.cpu);
    all_met = all_met && wall <= f.target;
    std::fprintf(report, "%-48s %7.3f s %7.3f s  (target <= %.1f: %s)\n", f.what.c_str(), wall, cpu, f.target,
                 wall <= f.target ? "met" : cpu <= f.target ? "MISSED by the wall clock" : "MISSED");
  }
  std::fprintf(report, "\nthe search visited %zu entries and found %zu files with any case, %zu with case kept\n",
               visited, found_any_case, found_case);
  std::fprintf(report, "\n%s\n", all_met ? "every figure met its target" : "SOME FIGURES MISSED THEIR TARGET");
  std::fclose(report);
  delete window;
  return 0;
}
