// The library of catalogues on ten generated catalogues of a million entries
// each, side by side with the yardsticks the figures are held against:
//   build      vantis-cat library add of the ten files, against vantis-cat
//              info of the same files one after another
//   refresh    vantis-cat library refresh with nothing changed
//   size       the library file's bytes per entry
//   fragment   vantis-cat search '*FRAGMENT*' --all, from the command's start,
//              against plocate -b over the same ten million paths (its
//              database made with plocate-build -l no --plaintext)
//   full pass  patterns without a three-byte piece, and a regular expression,
//              read every name once
//   memory     the peak resident memory of vantis-cat search
//   viewer     (with a display) the library window: the first 100 results
//              after the last key, and the longest the window does not
//              answer while 100,000 results stream in
//   FTS5       SQLite's FTS5 trigram index over the folded names of one
//              catalogue, against the library's own trigram lists: build
//              time, size and the time of the same fragments
// Whole-process figures are medians of per-round ratios: each round runs
// each command once, in turn, so a busy machine slows them alike.
//
// Options: --dir DIR (catalogues to use, *.vantis, generated there when it
// has fewer than --catalogues of them; default a new temporary directory),
// --catalogues N (10), --entries N (1000000), --rounds P (7), --build-rounds
// B (1), --keep (leave a generated directory in place).

#include <fx.h>

#include <dirent.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "LibraryView.h"
#include "LibraryWindow.h"
#include "bench_support.h"
#include "branding.h"
#include "catalogue/EntryMatcher.h"
#include "catalogue/name_fold.h"
#include "catalogue/read_catalogue.h"
#include "debug.h"
#include "library/CatalogueIndexer.h"
#include "library/Library.h"
#include "library/LibraryTasks.h"
#include "library/SqliteLibrary.h"
#include "shared_icons.h"
#include "vantis.h"
#include "widgets/FileList.h"
#include "widgets/SearchCriteriaPanel.h"

namespace {

// Name pieces of the generated catalogues that a few hundred names each
// hold, among ten million.
const char* const FRAGMENTS[] = {"kelstadar", "arch_ber", "lodevi"};

// Splits PATH at each ':' and checks every piece for an executable named program, falling back to
// "/usr/bin:/bin" when PATH is unset. The `<=` in the loop lets the piece after the last colon be
// checked too. After that piece, at becomes dirs.size() + 1 and the loop ends. An empty piece, as
// in "a::b", is tried as "/program".
bool have(const char* program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t at = 0;
  while (at <= dirs.size()) {
    size_t colon = dirs.find(':', at);
    if (colon == std::string::npos) colon = dirs.size();
    const std::string candidate = dirs.substr(at, colon - at) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return true;
    at = colon + 1;
  }
  return false;
}

// Runs argv with standard output to out_path; true when it exited with 0.
bool run_to_file(const std::vector<const char*>& argv, const std::string& out_path) {
  // In the child, the output file is opened and duplicated onto standard output before execvp, so
  // the program writes straight into out_path. Exit code 126 means the file could not be opened
  // and 127 means exec failed. Either way the parent sees a nonzero status. argv must end with a
  // nullptr for execvp, which every caller provides.
  const pid_t pid = fork();
  if (pid == 0) {
    FILE* out = std::fopen(out_path.c_str(), "w");
    if (!out) _exit(126);
    dup2(fileno(out), STDOUT_FILENO);
    execvp(argv[0], const_cast<char* const*>(argv.data()));
    _exit(127);
  }
  // False when fork failed (pid < 0), when waitpid does not return this child, when the child was
  // killed by a signal, or when it exited with a nonzero code.
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Every step of the benchmark needs its command to succeed, so any failure ends the whole process
// with status 1. The message prints argv[0] and argv[1], so callers pass a program and at least
// one argument.
ChildRun must_run(const std::vector<const char*>& argv) {
  ChildRun run = run_child(argv, nullptr);
  if (!run.ok) {
    std::fprintf(stderr, "library_bench: %s %s failed\n", argv[0], argv[1]);
    std::exit(1);
  }
  return run;
}

// Keeps only names longer than ".vantis" that end with it. Sorting makes the order match the
// generated names c01, c02, and so on, so files[0] and the later cut to --catalogues pick the same
// files each run. A directory that cannot be opened gives an empty list.
std::vector<std::string> catalogue_files(const std::string& dir) {
  std::vector<std::string> out;
  if (DIR* d = opendir(dir.c_str())) {
    while (const dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name.size() > 7 && name.compare(name.size() - 7, 7, ".vantis") == 0) out.push_back(dir + "/" + name);
    }
    closedir(d);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// A missing file counts as 0 bytes. The caller relies on this to treat an absent plocate.db or
// "-wal" file as empty.
uint64_t file_size(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

// The paths of every entry of the catalogues, one per line, each below a
// top folder named after its catalogue file: plocate's input.
bool write_path_list(const std::vector<std::string>& files, const std::string& list, const std::string& scratch) {
  // For each catalogue, `vantis-cat list` writes into the scratch file, which is truncated on each
  // run. The path is the seventh tab-separated field of each line. For example,
  // "a\tb\tc\td\te\tf\tdir/x\tmore" in c01.vantis becomes "/c01.vantis/dir/x". The top folder
  // keeps the ten catalogues' paths apart.
  std::ofstream out(list, std::ios::binary);
  for (const std::string& f : files) {
    if (!run_to_file({VANTIS_CAT_PATH, "list", f.c_str(), nullptr}, scratch)) return false;
    const std::string top = f.substr(f.rfind('/') + 1);
    std::ifstream in(scratch, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      size_t at = 0;
      for (int field = 0; field < 6 && at != std::string::npos; ++field) at = line.find('\t', at) + 1;
      const size_t end = line.find('\t', at);
      out << '/' << top << '/' << line.substr(at, end - at) << '\n';
    }
  }
  unlink(scratch.c_str());
  return static_cast<bool>(out);
}

// ------------------------------------------------------------ FTS5 and ours

class CountHits : public LibraryHits {
 public:
  // Returning true lets the search go on, so count ends as the number of every hit.
  bool found(const LibraryHit&) override {
    ++count;
    return true;
  }
  size_t count = 0;
};

// build is in seconds and bytes is the database file's size. query (in seconds) and found run
// parallel to FRAGMENTS, one element per fragment.
struct IndexFigures {
  double build = 0;
  uint64_t bytes = 0;
  std::vector<double> query;
  std::vector<size_t> found;
};

// Builds a fresh SQLite database holding an FTS5 trigram index over the folded names of c. It then
// times a LIKE count for each fragment. The result feeds the same IndexFigures as own_figures, for
// comparison.
IndexFigures fts5_figures(const CatalogueContents& c, const std::string& db_path) {
  IndexFigures f;
  unlink(db_path.c_str());
  sqlite3* db = nullptr;
  sqlite3_open(db_path.c_str(), &db);
  // A negative cache_size is in KiB, so about 400 MB of page cache keeps the bulk load mostly in
  // memory.
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA cache_size=-400000", nullptr, nullptr,
               nullptr);
  auto t0 = std::chrono::steady_clock::now();
  // The index is an external-content table over names, so the names are stored once.
  // case_sensitive 1 fits names that are already folded, and detail=none keeps no positions.
  // automerge 0 stops merging during the inserts, while crisismerge bounds how many segments may
  // pile up.
  sqlite3_exec(db,
               "BEGIN; CREATE TABLE names(id INTEGER PRIMARY KEY, name TEXT);"
               "CREATE VIRTUAL TABLE idx USING fts5(name, content='names', content_rowid='id', "
               "tokenize='trigram case_sensitive 1', detail=none);"
               "INSERT INTO idx(idx, rank) VALUES('automerge', 0);"
               "INSERT INTO idx(idx, rank) VALUES('crisismerge', 2000)",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO names(id, name) VALUES (?, ?)", -1, &insert, nullptr);
  std::string folded;
  // Row ids are entry indexes. SQLITE_TRANSIENT makes SQLite copy the text, because folded is
  // overwritten by the next entry.
  for (size_t i = 0; i < c.entries.size(); ++i) {
    folded.clear();
    fold_append(folded, c.name(c.entries[i]), c.entries[i].name_len);
    sqlite3_bind_int64(insert, 1, static_cast<sqlite3_int64>(i));
    sqlite3_bind_text(insert, 2, folded.data(), static_cast<int>(folded.size()), SQLITE_TRANSIENT);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  // The index is filled in one statement from the names table and committed in the same
  // transaction. The build time therefore covers names plus index.
  sqlite3_exec(db, "INSERT INTO idx(rowid, name) SELECT id, name FROM names; COMMIT", nullptr, nullptr, nullptr);
  f.build = seconds_since(t0);
  // Moves the WAL into the main file outside the timed part, so the size read after closing holds
  // the whole index.
  sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
  sqlite3_stmt* query = nullptr;
  sqlite3_prepare_v2(db, "SELECT count(*) FROM idx WHERE name LIKE ?", -1, &query, nullptr);
  for (const char* fragment : FRAGMENTS) {
    const std::string like = std::string("%") + fragment + "%";
    auto q0 = std::chrono::steady_clock::now();
    sqlite3_bind_text(query, 1, like.c_str(), -1, SQLITE_TRANSIENT);
    size_t n = sqlite3_step(query) == SQLITE_ROW ? static_cast<size_t>(sqlite3_column_int64(query, 0)) : 0;
    sqlite3_reset(query);
    f.query.push_back(seconds_since(q0));
    f.found.push_back(n);
  }
  sqlite3_finalize(query);
  sqlite3_close(db);
  f.bytes = file_size(db_path);
  return f;
}

// Registers the catalogue file in a fresh library, then times only prepare and store of the
// contents already read. Like fts5_figures, this leaves reading the file out of the build time.
// Each fragment then becomes a "*fragment*" pattern for files and directories, counted through
// CountHits.
IndexFigures own_figures(const CatalogueContents& c, const std::string& file, const std::string& db_path) {
  IndexFigures f;
  unlink(db_path.c_str());
  SqliteLibrary library(db_path, true);
  library.add_catalogues({file});
  // A fresh library with one file added has that catalogue first. Its id is where store puts the
  // prepared lists.
  const LibraryCatalogue catalogue = library.catalogues()[0];
  FileStamp stamp;
  auto t0 = std::chrono::steady_clock::now();
  std::unique_ptr<LibraryBackend::Prepared> prepared = library.prepare(c);
  library.store(catalogue.id, stamp, c, *prepared);
  f.build = seconds_since(t0);
  // As in fts5_figures, the WAL is folded into the main file before the size is read.
  library.database().exec("PRAGMA wal_checkpoint(TRUNCATE)");
  const std::vector<LibraryCatalogue> all = library.catalogues();
  for (const char* fragment : FRAGMENTS) {
    SearchCriteria criteria;
    criteria.pattern = (std::string("*") + fragment + "*").c_str();
    criteria.kind = SearchCriteria::Kind::BOTH;
    EntryMatcher matcher;
    matcher.prepare(criteria);
    LibraryQuery query;
    query.matcher = &matcher;
    CountHits hits;
    auto q0 = std::chrono::steady_clock::now();
    library.search(all, query, hits);
    f.query.push_back(seconds_since(q0));
    f.found.push_back(hits.count);
  }
  f.bytes = file_size(db_path);
  return f;
}

// ------------------------------------------------------------- the viewer

class NoView : public LibraryView {
 public:
  // The window needs a LibraryView, but opening an entry is never exercised here. Every request is
  // refused.
  bool open_library_entry(const FXString&, uint32_t, const std::string&) override { return false; }
};

// The library window on the real display: for each fragment typed, the time
// until 100 results are on screen; then, for a pattern that finds 100,000
// entries, the longest single step of the event loop while they stream in.
void viewer_figures(FXApp& app, const std::string& library_file) {
  // The shared icons get their display resources before any window that shows them is created.
  create_shared_icons(&app);
  for (FXIcon* icon : {dir_icon, dir_full_icon, dir_partial_icon, file_icon, check_icon}) icon->create();
  std::unique_ptr<FXMainWindow> owner(new FXMainWindow(&app, "library_bench", NULL, NULL, DECOR_ALL, 0, 0, 800, 600));
  owner->create();
  LibraryTasks tasks(library_file);
  NoView view;
  LibraryWindow* window = new LibraryWindow(owner.get(), &view, &tasks);
  window->create();
  window->open();
  // Lets the window map and draw before any timing starts, so the first measurement excludes the
  // window's own setup.
  app.runWhileEvents();
  // Sets the pattern field and sends the window the same SEL_CHANGED message the field sends on a
  // key press, so a search starts as after typing.
  auto type = [&](const char* pattern) {
    window->criteria->txt_pattern->setText(pattern);
    window->handle(window->criteria->txt_pattern, FXSEL(SEL_CHANGED, LibraryWindow::ID_CRITERIA), nullptr);
  };
  for (const char* fragment : FRAGMENTS) {
    const std::string pattern = std::string("*") + fragment + "*";
    auto t0 = std::chrono::steady_clock::now();
    type(pattern.c_str());
    while (window->searching() && window->results->getNumItems() < 100) app.runOneEvent();
    const double first = seconds_since(t0);
    while (window->searching()) app.runOneEvent();
    std::printf("  '%s': first 100 results (of %d) on screen %.3f s after the key (target <= 0.05: %s)\n",
                pattern.c_str(), window->results->getNumItems(), first, verdict(first <= 0.05));
    std::fflush(stdout);
  }
  double longest = 0;
  auto t0 = std::chrono::steady_clock::now();
  type("*a*");
  while (window->searching()) {
    // Each runOneEvent is timed alone. The longest one is the longest time the window could not
    // answer input while the roughly 100,000 results arrived.
    auto s0 = std::chrono::steady_clock::now();
    app.runOneEvent();
    longest = std::max(longest, seconds_since(s0));
  }
  std::printf("  '*a*': %d results streamed in %.2f s; longest step of the event loop %.3f s (target <= 0.1: %s)\n",
              window->results->getNumItems(), seconds_since(t0), longest, verdict(longest <= 0.1));
  // The window goes first, then its owner, and the shared icons only after every widget that shows
  // them.
  delete window;
  owner.reset();
  delete_shared_icons();
}

}  // namespace

int main(int argc, char** argv) {
  // Handled before any option parsing: this mode hands the remaining arguments to peak_rss_main
  // and returns its result.
  if (argc > 2 && !std::strcmp(argv[1], "--peak-rss")) return peak_rss_main(argv + 2);
  log_set_enabled(false);
  std::string dir;
  size_t catalogues = 10, entries = 1000000;
  int rounds = 7, build_rounds = 1;
  bool keep = false;
  for (int i = 1; i < argc; ++i) {
    // A directory given with --dir is marked keep, so cleanup never removes a user's catalogues.
    if (!std::strcmp(argv[i], "--dir") && i + 1 < argc) {
      dir = argv[++i];
      keep = true;
    } else if (!std::strcmp(argv[i], "--catalogues") && i + 1 < argc) {
      catalogues = std::strtoul(argv[++i], nullptr, 10);
    } else if (!std::strcmp(argv[i], "--entries") && i + 1 < argc) {
      entries = std::strtoul(argv[++i], nullptr, 10);
    } else if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc) {
      // Rounds are at least 1, so each median below gets at least one value.
      rounds = std::max(1, std::atoi(argv[++i]));
    } else if (!std::strcmp(argv[i], "--build-rounds") && i + 1 < argc) {
      build_rounds = std::max(1, std::atoi(argv[++i]));
    } else if (!std::strcmp(argv[i], "--keep")) {
      keep = true;
    } else {
      std::fprintf(stderr,
                   "usage: library_bench [--dir DIR] [--catalogues N] [--entries N] [--rounds P] "
                   "[--build-rounds B] [--keep]\n");
      return 2;
    }
  }
  if (dir.empty()) {
    char dir_template[] = "/tmp/vantis-library-bench-XXXXXX";
    if (!mkdtemp(dir_template)) {
      std::perror("library_bench: mkdtemp");
      return 1;
    }
    dir = dir_template;
  }

  // The catalogues: generated from seeds 1, 2, ... so that they differ.
  std::vector<std::string> files = catalogue_files(dir);
  // Seeds continue after the files already present. For example, with three existing files and
  // --catalogues 10, seeds 4 to 10 write c04.vantis to c10.vantis.
  for (size_t seed = files.size() + 1; seed <= catalogues; ++seed) {
    char name[32];
    std::snprintf(name, sizeof name, "/c%02zu.vantis", seed);
    const std::string file = dir + name;
    const std::string seed_text = std::to_string(seed), entries_text = std::to_string(entries);
    std::printf("generating %s ...\n", file.c_str());
    std::fflush(stdout);
    must_run({CATALOGUE_BENCH_PATH, "--entries", entries_text.c_str(), "--seed", seed_text.c_str(), "--write",
              file.c_str(), nullptr});
  }
  files = catalogue_files(dir);
  // Listed again to include the new files, then cut to --catalogues in sorted order.
  files.resize(std::min(files.size(), catalogues));
  const std::string library = dir + "/library.sqlite3";
  std::printf("%zu catalogues in %s\n", files.size(), dir.c_str());

  // Index build against info of the same files.
  std::vector<double> build_ratio, build_wall, info_wall, build_cpu_ratio;
  // Per round, the info times of all files are summed in wall and CPU seconds. Ratios are taken
  // within the round before the median.
  for (int r = 0; r < build_rounds; ++r) {
    double info = 0, info_cpu = 0;
    for (const std::string& f : files) {
      ChildRun run = must_run({VANTIS_CAT_PATH, "info", f.c_str(), nullptr});
      info += run.seconds;
      info_cpu += run.cpu_seconds;
    }
    // The library and its WAL and shared-memory files are removed so every add builds from
    // nothing.
    for (const char* suffix : {"", "-wal", "-shm"}) unlink((library + suffix).c_str());
    ChildRun add = must_run({VANTIS_CAT_PATH, "library", "add", dir.c_str(), "--library", library.c_str(), "--quiet",
                             nullptr});
    build_ratio.push_back(add.seconds / info);
    build_cpu_ratio.push_back(add.cpu_seconds / info_cpu);
    build_wall.push_back(add.seconds);
    info_wall.push_back(info);
  }
  uint64_t total_entries = 0;
  // The entry count comes from the built library itself, and the per-entry size below divides by
  // it.
  for (const LibraryCatalogue& c : Library(library).catalogues()) total_entries += c.entries();
  std::printf("\nindex build of %llu entries: %.1f s; vantis-cat info of the same files %.1f s\n",
              static_cast<unsigned long long>(total_entries), median(build_wall), median(info_wall));
  std::printf("  ratio %.2f wall, %.2f cpu (target <= 3.0: %s)\n", median(build_ratio), median(build_cpu_ratio),
              verdict(median(build_ratio) <= 3.0));

  std::vector<double> refresh;
  // Runs on the library just built, with no catalogue changed since.
  for (int r = 0; r < rounds; ++r)
    refresh.push_back(
        must_run({VANTIS_CAT_PATH, "library", "refresh", "--library", library.c_str(), "--quiet", nullptr}).seconds);
  std::printf("refresh with nothing changed: %.3f s (target <= 0.1: %s)\n", median(refresh),
              verdict(median(refresh) <= 0.1));
  // The WAL counts as well, since data not yet checkpointed sits there. The max with 1 avoids
  // dividing by zero for an empty library. For example, 1.2 GB over 10,000,000 entries gives 120
  // bytes per entry.
  const double per_entry = static_cast<double>(file_size(library) + file_size(library + "-wal")) /
                           static_cast<double>(std::max<uint64_t>(1, total_entries));
  std::printf("library file: %.1f MB, %.1f bytes per entry (target <= 150: %s)\n", file_size(library) / 1e6,
              per_entry, verdict(per_entry <= 150));

  // Fragments against plocate.
  const std::string db = dir + "/plocate.db";
  const bool plocate = have("plocate") && have("plocate-build");
  if (!plocate) {
    std::printf("\nplocate is not installed (apt-get install plocate): fragment searches are timed alone\n");
  } else if (file_size(db) == 0) {
    std::printf("\nwriting the paths and plocate's database ...\n");
    std::fflush(stdout);
    const std::string list = dir + "/paths.txt";
    if (!write_path_list(files, list, dir + "/list.tmp") ||
        !run_to_file({"plocate-build", "-l", "no", "--plaintext", list.c_str(), db.c_str(), nullptr}, "/dev/null")) {
      std::fprintf(stderr, "library_bench: cannot make plocate's database\n");
      return 1;
    }
    // The path list is removed once plocate's database holds it.
    unlink(list.c_str());
  }
  std::printf("\nfragment searches, whole process, median of %d rounds\n", rounds);
  for (const char* fragment : FRAGMENTS) {
    const std::string mask = std::string("*") + fragment + "*";
    std::vector<double> ours, theirs, ratio;
    for (int r = 0; r < rounds; ++r) {
      const ChildRun a =
          must_run({VANTIS_CAT_PATH, "search", mask.c_str(), "--all", "--library", library.c_str(), nullptr});
      ours.push_back(a.seconds);
      if (plocate) {
        const ChildRun b = must_run({"plocate", "-b", "-d", db.c_str(), fragment, nullptr});
        theirs.push_back(b.seconds);
        ratio.push_back(a.seconds / b.seconds);
      }
    }
    // Counting runs once, untimed, with output captured to a file. Each line is one found entry.
    const std::string found_file = dir + "/found.tmp";
    run_to_file({VANTIS_CAT_PATH, "search", mask.c_str(), "--all", "--library", library.c_str(), nullptr},
                found_file);
    size_t lines = 0;
    std::ifstream in(found_file);
    for (std::string line; std::getline(in, line);) ++lines;
    unlink(found_file.c_str());
    std::printf("  '%s' (%zu entries): %.3f s (target <= 0.2: %s)", mask.c_str(), lines, median(ours),
                verdict(median(ours) <= 0.2));
    if (plocate)
      std::printf("; plocate -b %.3f s, ratio %.2f (target <= 3.0: %s)", median(theirs), median(ratio),
                  verdict(median(ratio) <= 3.0));
    std::printf("\n");
  }

  // One pass over every name.
  std::printf("\npatterns without a piece of three bytes: one pass over all names, best of 3\n");
  // "*a?b*" holds no three literal bytes in a row, the regular expression has no literal piece,
  // and "*.JPG" with --ignore-case is limited to 1000 results. These are cases that fall outside
  // the fragment searches.
  const std::vector<std::vector<const char*>> passes = {
      {VANTIS_CAT_PATH, "search", "*a?b*", "--library", library.c_str(), nullptr},
      {VANTIS_CAT_PATH, "search", "--regex", "^[0-9]+$", "--all", "--library", library.c_str(), nullptr},
      {VANTIS_CAT_PATH, "search", "*.JPG", "--ignore-case", "--limit", "1000", "--library", library.c_str(), nullptr},
  };
  long peak_kb = 0;
  for (const auto& pass : passes) {
    // The time is the best of three runs. Peak memory is measured in a separate run of the same
    // command.
    const double t = best_child_time(pass, nullptr, 3);
    const ChildRun rss = measure_peak_rss(pass);
    peak_kb = std::max(peak_kb, rss.max_rss_kb);
    std::string words;
    // The label is the arguments from index 2 up to "--library". For example, the second pass
    // prints "search --regex ^[0-9]+$ --all".
    for (size_t i = 2; pass[i] && std::strcmp(pass[i], "--library") != 0; ++i) words += std::string(" ") + pass[i];
    std::printf("  search%s: %.2f s (target <= 2.0: %s), peak %.1f MB\n", words.c_str(), t, verdict(t <= 2.0),
                rss.max_rss_kb / 1024.0);
  }
  // The fragment searches also count toward the overall peak, which is the maximum in kB over
  // every search run.
  for (const char* fragment : FRAGMENTS) {
    const std::string mask = std::string("*") + fragment + "*";
    peak_kb = std::max(peak_kb, measure_peak_rss({VANTIS_CAT_PATH, "search", mask.c_str(), "--all", "--library",
                                                  library.c_str(), nullptr})
                                    .max_rss_kb);
  }
  std::printf("vantis-cat search peak memory: %.1f MB (target <= 100: %s)\n", peak_kb / 1024.0,
              verdict(peak_kb <= 100 * 1024));

  // FTS5 against our own lists, in this process, on the first catalogue.
  std::printf("\nthe index of one catalogue (%s): FTS5 trigram against the library's own lists\n",
              files[0].c_str());
  std::fflush(stdout);
  // The first catalogue is read once, in this process. Both index builds start from the same
  // CatalogueContents, so neither counts the read.
  CatalogueIndexer indexer;
  BrandingTexts texts;
  if (read_catalogue_file(files[0].c_str(), indexer, texts) != ReadFailure::none) {
    std::fprintf(stderr, "library_bench: cannot read %s\n", files[0].c_str());
    return 1;
  }
  const CatalogueContents contents = indexer.finish(texts);
  const IndexFigures own = own_figures(contents, files[0], dir + "/own.sqlite3");
  const IndexFigures fts = fts5_figures(contents, dir + "/fts5.sqlite3");
  const double n = static_cast<double>(contents.entries.size());
  std::printf("  build: own %.2f s (blocks, directories and lists), FTS5 %.2f s (names and index), ratio %.2f\n",
              own.build, fts.build, fts.build / own.build);
  std::printf("  size: own %.1f bytes per entry (everything a result needs), FTS5 %.1f (folded names and index)\n",
              own.bytes / n, fts.bytes / n);
  for (size_t i = 0; i < sizeof FRAGMENTS / sizeof FRAGMENTS[0]; ++i)
    std::printf("  '%s': own %.1f ms (%zu found), FTS5 LIKE %.1f ms (%zu found)\n", FRAGMENTS[i],
                own.query[i] * 1000, own.found[i], fts.query[i] * 1000, fts.found[i]);
  std::fflush(stdout);
  // Both comparison databases are removed with their WAL and shared-memory files. The library and
  // plocate's database stay for the viewer and for the cleanup below.
  for (const char* f : {"/own.sqlite3", "/own.sqlite3-wal", "/own.sqlite3-shm", "/fts5.sqlite3",
                        "/fts5.sqlite3-wal", "/fts5.sqlite3-shm"})
    unlink((dir + f).c_str());

  // The viewer, when there is a display.
  FXApp app("dravel", "dravel");
  app.init(argc, argv, false);
  if (app.openDisplay()) {
    app.create();
    std::printf("\nthe library window\n");
    viewer_figures(app, library);
  } else {
    std::printf("\nno display: the library window is not measured (run under xvfb-run)\n");
  }

  // Without --keep, the directory is the temporary one made above. Its catalogues, library files
  // and plocate database are removed before the directory itself, since rmdir only removes an
  // empty directory.
  if (!keep) {
    for (const std::string& f : files) unlink(f.c_str());
    for (const char* f : {"/library.sqlite3", "/library.sqlite3-wal", "/library.sqlite3-shm", "/plocate.db"})
      unlink((dir + f).c_str());
    rmdir(dir.c_str());
  }
  return 0;
}
