// Exchange figures on the benchmark catalogue, side by side with their
// yardsticks in one run:
//   export  vantis-cat export --format csv and --format ncdu against
//           vantis-cat list of the same catalogue (whole processes)
//   import  the catalogue's ncdu export read back: in-process into a tree as
//           the viewer's import builds it, and vantis-cat import with its
//           save, against ncdu -f IN -o /dev/null; gzip -9 of the catalogue's
//           XML shows what the save's compression costs on its own
//   html    the web page of a smaller catalogue opened in headless Chromium:
//           the page's own time from navigation to its load event with the
//           layout done, and the whole browser run against one that opens
//           an empty page
// Side-by-side figures are medians over --rounds rounds. Options: --entries N
// (default 1000000), --html-entries N (default 100000), --rounds P
// (default 5), --keep (leave the files in place).

#include <fx.h>

#include <fcntl.h>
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
#include <sstream>
#include <string>
#include <vector>

#include "bench_catalogue.h"
#include "bench_support.h"
#include "catalogue/CatalogueBuilder.h"
#include "catalogue/EntrySink.h"
#include "debug.h"
#include "exchange/NcduImport.h"
#include "shared_icons.h"
#include "widgets/CustomFXTreeList.h"

namespace {

bool have_program(const char* name) {
  const std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// Runs argv and returns its standard output; standard error is dropped.
std::string output_of(const std::vector<const char*>& argv) {
  int fds[2];
  if (pipe(fds) != 0) return std::string();
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    int null_fd = ::open("/dev/null", O_WRONLY);
    dup2(null_fd, STDERR_FILENO);
    close(fds[0]);
    close(fds[1]);
    execvp(argv[0], const_cast<char* const*>(argv.data()));
    _exit(127);
  }
  close(fds[1]);
  std::string out;
  char buf[1 << 16];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return out;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

// Takes entries and keeps nothing: what reading the export costs alone.
class NullSink : public EntrySink {
 public:
  void open_dir(const DirEntry&) override {}
  bool close_dir() override { return true; }
  void add_file(const FileEntry&) override {}
};

// The catalogue read from an ncdu export into a tree, as the viewer's import
// does, or only read (into_tree false); its seconds.
double import_in_process(FXApp& app, const std::string& json, bool into_tree) {
  std::unique_ptr<FXMainWindow> holder(new FXMainWindow(&app, "bench"));
  CustomFXTreeList* tree = new CustomFXTreeList(holder.get());
  auto t0 = std::chrono::steady_clock::now();
  int fd = ::open(json.c_str(), O_RDONLY | O_CLOEXEC);
  CatalogueBuilder::Options options;
  options.total_sizes = true;
  CatalogueBuilder builder(*tree, options);
  NullSink nothing;
  ImportCounts counts;
  FXString error;
  const bool ok = fd >= 0 && import_ncdu_export(fd, into_tree ? static_cast<EntrySink&>(builder) : nothing, counts, error);
  const double seconds = seconds_since(t0);
  if (fd >= 0) close(fd);
  if (!ok) {
    std::fprintf(stderr, "exchange_bench: the in-process import failed: %s\n", error.text());
    std::exit(1);
  }
  return seconds;
}

// The browser's flags that work in a closed network, with a fresh profile.
std::vector<const char*> chromium(const std::string& profile_flag, const std::string& url) {
  return {"chromium",
          "--headless",
          "--no-sandbox",
          "--disable-gpu",
          "--disable-quic",
          "--no-first-run",
          "--disable-background-networking",
          "--disable-component-update",
          "--disable-sync",
          profile_flag.c_str(),
          "--dump-dom",
          url.c_str(),
          nullptr};
}

// Appended to a copy of the page: at the load event, after the page's own
// script, forces the layout and records the time since navigation began.
const char TIMING_SCRIPT[] =
    "<script>window.addEventListener('load', function () { document.body.offsetHeight;"
    " document.documentElement.setAttribute('data-ready-ms', String(performance.now())); });</script>\n";

void html_figures(const std::string& dir, size_t entries, int rounds) {
  if (!have_program("chromium")) {
    std::printf("\nhtml: chromium not found (Debian package chromium); figures left out\n");
    return;
  }
  const std::string xml = dir + "/small.xml", file = dir + "/small.vantis", page = dir + "/small.html";
  const std::string timed = dir + "/timed.html", blank = dir + "/blank.html";
  if (!write_catalogue(generate(entries), bench_texts(), xml, file) ||
      run_child({VANTIS_CAT_PATH, "export", file.c_str(), "--format", "html", "-o", page.c_str(), nullptr}, nullptr)
              .ok == false) {
    std::fprintf(stderr, "exchange_bench: cannot write the web page in %s\n", dir.c_str());
    std::exit(1);
  }
  std::string html = read_file(page);
  const size_t body_end = html.rfind("</body>");
  html.insert(body_end, TIMING_SCRIPT);
  write_file(timed, html);
  write_file(blank, "<!DOCTYPE html><html><body></body></html>\n");
  struct stat st {};
  stat(page.c_str(), &st);

  std::vector<double> page_ms, whole, empty;
  for (int r = 0; r < rounds; ++r) {
    const std::string profile = "--user-data-dir=" + dir + "/profile-" + std::to_string(r);
    auto t0 = std::chrono::steady_clock::now();
    output_of(chromium(profile, "file://" + blank));
    empty.push_back(seconds_since(t0));
    t0 = std::chrono::steady_clock::now();
    const std::string dom = output_of(chromium(profile, "file://" + timed));
    whole.push_back(seconds_since(t0));
    const size_t at = dom.find("data-ready-ms=\"");
    if (at == std::string::npos) {
      std::fprintf(stderr, "exchange_bench: chromium did not report the page's load\n");
      std::exit(1);
    }
    page_ms.push_back(std::atof(dom.c_str() + at + 15));
    std::system(("rm -rf '" + dir + "/profile-" + std::to_string(r) + "'").c_str());
  }
  std::vector<double> extra;
  for (size_t i = 0; i < whole.size(); ++i) extra.push_back(whole[i] - empty[i]);
  const double ready = median(page_ms) / 1000;
  std::printf("\nhtml: %zu entries, %.1f MB, headless Chromium, median of %d rounds\n", entries, st.st_size / 1e6,
              rounds);
  std::printf("  page open (navigation to load event, layout done) %.2f s (target <= 3.0: %s)\n", ready,
              verdict(ready <= 3.0));
  std::printf("  whole browser run %.2f s, an empty page's %.2f s: %.2f s more\n", median(whole), median(empty),
              median(extra));
  unlink(xml.c_str());
  unlink(file.c_str());
  unlink(page.c_str());
  unlink(timed.c_str());
  unlink(blank.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  log_set_enabled(false);
  FXApp app("dravel", "dravel");
  app.init(argc, argv, false);

  size_t entries = 1000000;
  size_t html_entries = 100000;
  int rounds = 5;
  bool keep = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--entries") && i + 1 < argc) {
      entries = std::strtoul(argv[++i], nullptr, 10);
    } else if (!std::strcmp(argv[i], "--html-entries") && i + 1 < argc) {
      html_entries = std::strtoul(argv[++i], nullptr, 10);
    } else if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else if (!std::strcmp(argv[i], "--keep")) {
      keep = true;
    } else {
      std::fprintf(stderr, "usage: exchange_bench [--entries N] [--html-entries N] [--rounds P] [--keep]\n");
      return 2;
    }
  }

  char dir_template[] = "/tmp/vantis-exchange-XXXXXX";
  if (!mkdtemp(dir_template)) {
    std::perror("exchange_bench: mkdtemp");
    return 1;
  }
  const std::string dir = dir_template;
  const std::string xml = dir + "/catalogue.xml", file = dir + "/catalogue.vantis";
  const std::string json = dir + "/catalogue.json", imported = dir + "/imported.vantis";

  std::printf("generating %zu entries in %s ...\n", entries, dir.c_str());
  std::fflush(stdout);
  if (!write_catalogue(generate(entries), bench_texts(), xml, file) ||
      !run_child({VANTIS_CAT_PATH, "export", file.c_str(), "--format", "ncdu", "-o", json.c_str(), nullptr}, nullptr)
           .ok) {
    std::fprintf(stderr, "exchange_bench: cannot write the catalogue or its export in %s\n", dir.c_str());
    return 1;
  }

  std::vector<Contender> exports = {
      {"vantis-cat list", {VANTIS_CAT_PATH, "list", file.c_str(), nullptr}, {}},
      {"vantis-cat export --format csv", {VANTIS_CAT_PATH, "export", file.c_str(), "--format", "csv", nullptr}, {}},
      {"vantis-cat export --format ncdu", {VANTIS_CAT_PATH, "export", file.c_str(), "--format", "ncdu", nullptr}, {}},
  };
  std::printf("\nexport, whole process, median of %d interleaved rounds\n", rounds);
  std::fflush(stdout);
  run_rounds(exports, rounds);
  print_ratio(exports[1], exports[0], "(target <= 1.5)");
  print_ratio(exports[2], exports[0], "(target <= 1.5)");

  if (have_program("ncdu")) {
    create_shared_icons(&app);
    Contender ncdu{"ncdu -f IN -o /dev/null", {"ncdu", "-0", "-f", json.c_str(), "-o", "/dev/null", nullptr}, {}};
    Contender import{"vantis-cat import IN OUT", {VANTIS_CAT_PATH, "import", json.c_str(), imported.c_str(), "--quiet",
                                                   nullptr}, {}};
    Contender gzip9{"gzip -9 < catalogue XML", {"gzip", "-9", nullptr}, {}, xml.c_str()};
    std::vector<Contender> children = {ncdu, import, gzip9};
    std::vector<double> in_process, in_process_ratio, reading, reading_ratio;
    for (int r = 0; r < rounds; ++r) {
      run_rounds(children, 1);
      in_process.push_back(import_in_process(app, json, true));
      in_process_ratio.push_back(in_process.back() / children[0].runs.back().seconds);
      reading.push_back(import_in_process(app, json, false));
      reading_ratio.push_back(reading.back() / children[0].runs.back().seconds);
    }
    std::printf("\nimport of the catalogue's ncdu export, median of %d interleaved rounds\n", rounds);
    std::printf("  %-34s %5.2f s   / %-26s ratio %.2f wall   (target <= 1.0: %s)\n", "in-process, into a tree",
                median(in_process), children[0].label, median(in_process_ratio),
                verdict(median(in_process_ratio) <= 1.0));
    std::printf("  %-34s %5.2f s   / %-26s ratio %.2f wall\n", "in-process, reading only", median(reading),
                children[0].label, median(reading_ratio));
    print_ratio(children[1], children[0], "(target <= 1.0)");
    print_ratio(children[1], children[2], "(the save's compression)");
    delete_shared_icons();
  } else {
    std::printf("\nimport: ncdu not found (Debian package ncdu); figures left out\n");
  }

  html_figures(dir, html_entries, rounds);

  if (!keep) {
    for (const std::string& f : {xml, file, json, imported}) unlink(f.c_str());
    rmdir(dir.c_str());
  } else {
    std::printf("files kept in %s\n", dir.c_str());
  }
  return 0;
}
