// Figures of keeping catalogues true to their discs, each against its
// yardstick, side by side in one run:
//   diff    vantis-cat diff of two catalogues of --entries entries (default
//           1,000,000; the second one a changed copy of the first) against
//           vantis-cat info of each of them in turn, i.e. loading both
//   update  vantis-cat update of a catalogue of an unchanged tree of
//           --tree-entries entries (default 160,000, made under /tmp)
//           against vantis-cat scan of the same tree
//   hash    vantis-cat verify and vantis-cat scan --checksums of a tree of
//           --hash-mib MiB of files (default 1024) against xxhsum -H2 of the
//           same files, with the files in the page cache (warm) and after
//           they were dropped from it (cold, posix_fadvise DONTNEED)
// Each round runs the commands in turn; a ratio is taken within a round and
// the median over --rounds rounds (default 5) is printed, by the wall clock
// and by processor time. --only diff|update|hash runs one part; --keep
// leaves the generated files in place.

#include <fcntl.h>
#include <fx.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "branding.h"
#include "cat/cat_jobs.h"
#include "debug.h"
#include "shared_icons.h"
#include "vantis.h"
#include "widgets/CustomFXTreeList.h"

namespace {

// splitmix64: the same numbers on every platform.
struct Rng {
  uint64_t state;
  uint64_t next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  uint64_t below(uint64_t n) { return next() % n; }
  bool chance(double p) { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0) < p; }
};

const char* const SYLLABLES[] = {"ka", "ri",  "to", "men", "sa",   "lo",  "de",   "vi",   "nor", "pa", "gra", "šv",
                                 "ąž", "ber", "mi", "ul",  "foto", "doc", "proj", "2011", "_",   " ",  "v2"};
const char* const EXTENSIONS[] = {".jpg", ".png", ".mp3", ".txt", ".pdf", ".doc", ".zip", ".c", ".h", ".iso"};

std::string make_name(Rng& r, bool file) {
  std::string name;
  const size_t target = 4 + r.below(14);
  while (name.size() < target) name += SYLLABLES[r.below(sizeof SYLLABLES / sizeof SYLLABLES[0])];
  if (file) name += EXTENSIONS[r.below(sizeof EXTENSIONS / sizeof EXTENSIONS[0])];
  return name;
}

CustomFXTreeItem* add_dir(CustomFXTreeList& t, CustomFXTreeItem* parent, const std::string& name) {
  vn_dir* d = t.get_store().make<vn_dir>();
  d->name = t.get_store().text(name.c_str());
  return t.appendItem(parent, FXString(), dir_icon, dir_icon, d);
}

void add_file(CustomFXTreeList& t, CustomFXTreeItem* parent, const std::string& name, uint64_t size, int32_t mtime,
              const char* comment) {
  vn_file* f = t.get_store().make<vn_file>();
  f->name = t.get_store().text(name.c_str());
  if (*comment) f->comment = t.get_store().text(comment);
  f->size = size;
  f->utc_atime = f->utc_mtime = f->utc_ctime = mtime;
  t.appendItem(parent, FXString(), file_icon, file_icon, f);
}

// Two catalogues of about n entries each: the second is the first with 1 %
// of the files changed, 0.5 % removed, 0.5 % added, 0.2 % renamed and one
// directory in a thousand renamed, as a disc changes between two scans.
void make_catalogues(size_t n, CustomFXTreeList& a, CustomFXTreeList& b) {
  Rng r{42};
  size_t made = 0;
  CustomFXTreeItem* top_a = add_dir(a, nullptr, "Diskas");
  CustomFXTreeItem* top_b = add_dir(b, nullptr, "Diskas");
  ++made;
  struct Open {
    CustomFXTreeItem* a;
    CustomFXTreeItem* b;
    int depth;
  };
  std::vector<Open> open{{top_a, top_b, 0}};
  while (made < n) {
    // A directory of about ten files, below one of the last few opened, at
    // most nine levels down.
    size_t at = open.size() > 8 ? open.size() - 1 - r.below(8) : r.below(open.size());
    if (open[at].depth >= 8) at = 0;
    const std::string name = make_name(r, false) + std::to_string(made);
    const std::string name_b = r.chance(0.001) ? name + " (pervadintas)" : name;
    CustomFXTreeItem* da = add_dir(a, open[at].a, name);
    CustomFXTreeItem* db = add_dir(b, open[at].b, name_b);
    ++made;
    const size_t files = r.below(21);
    for (size_t i = 0; i < files && made < n; ++i, ++made) {
      const std::string file = make_name(r, true);
      const uint64_t size = r.below(2000000);
      const int32_t mtime = static_cast<int32_t>(1100000000 + r.below(300000000));
      const char* comment = r.chance(0.01) ? "komentaras" : "";
      add_file(a, da, file, size, mtime, comment);
      if (r.chance(0.005)) continue;
      if (r.chance(0.01))
        add_file(b, db, file, size + 1, mtime + 60, comment);
      else if (r.chance(0.002))
        add_file(b, db, "pervadinta " + file, size, mtime, comment);
      else
        add_file(b, db, file, size, mtime, comment);
      if (r.chance(0.005)) add_file(b, db, "nauja " + file, size / 2, mtime, "");
    }
    open.push_back({da, db, open[at].depth + 1});
    if (open.size() > 64) open.erase(open.begin() + 1, open.begin() + 33);
  }
}

// The tree for the update: three levels of directories with names of
// every kind and about ten files each, of sizes from bytes to megabytes
// (sparse, so that they take no room), as a disc holds them.
void make_tree(const std::string& top, size_t entries) {
  Rng r{3};
  mkdir(top.c_str(), 0755);
  size_t made = 1;
  for (int d = 0; made < entries; ++d) {
    const std::string dd = top + "/" + make_name(r, false) + std::to_string(d);
    mkdir(dd.c_str(), 0755);
    ++made;
    for (int e = 0; e < 40 && made < entries; ++e) {
      const std::string ee = dd + "/" + make_name(r, false) + std::to_string(e);
      mkdir(ee.c_str(), 0755);
      ++made;
      const int files = 5 + static_cast<int>(r.below(29));
      for (int f = 0; f < files && made < entries; ++f, ++made) {
        const std::string path = ee + "/" + make_name(r, true);
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) continue;
        if (ftruncate(fd, static_cast<off_t>(r.below(r.chance(0.1) ? 50000000 : 200000))) != 0)
          std::perror(path.c_str());
        close(fd);
      }
    }
  }
}

// The tree to checksum: a few large files, many middle-sized, more small
// ones, of random bytes, flushed so that they can be dropped from the cache.
std::vector<std::string> make_hash_tree(const std::string& top, uint64_t mib) {
  mkdir(top.c_str(), 0755);
  std::vector<std::string> files;
  Rng r{7};
  std::vector<char> block(1 << 20);
  const uint64_t total = mib << 20;
  const uint64_t shares[3] = {total / 2, total * 3 / 10, total - total / 2 - total * 3 / 10};
  const uint64_t sizes[3] = {64ull << 20, 1ull << 20, 32ull << 10};
  for (int kind = 0; kind < 3; ++kind) {
    const std::string dir = top + "/k" + std::to_string(kind);
    mkdir(dir.c_str(), 0755);
    for (uint64_t written = 0, i = 0; written < shares[kind]; written += sizes[kind], ++i) {
      files.push_back(dir + "/f" + std::to_string(i));
      int fd = open(files.back().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      for (uint64_t left = sizes[kind]; left > 0;) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(left, block.size()));
        for (size_t k = 0; k + 8 <= n; k += 8) {
          const uint64_t v = r.next();
          std::memcpy(&block[k], &v, 8);
        }
        if (write(fd, block.data(), n) != static_cast<ssize_t>(n)) std::perror(files.back().c_str());
        left -= n;
      }
      fsync(fd);
      close(fd);
    }
  }
  return files;
}

void drop_from_cache(const std::vector<std::string>& files) {
  for (const std::string& f : files) {
    int fd = open(f.c_str(), O_RDONLY);
    if (fd < 0) continue;
    posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    close(fd);
  }
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Runs argv; the run is acceptable when it exited with one of the statuses
// allowed (run_child counts only 0 as success).
ChildRun run(const std::vector<const char*>& argv, bool any_status = false) {
  ChildRun r = run_child(argv, nullptr);
  if (!r.ok && !any_status) {
    std::fprintf(stderr, "update_bench: %s %s failed\n", argv[0], argv[1]);
    std::exit(1);
  }
  return r;
}

struct Ratio {
  std::vector<double> wall;
  std::vector<double> cpu;
  std::vector<double> ours;
  std::vector<double> theirs;
  void add(const ChildRun& us, double them_wall, double them_cpu) {
    wall.push_back(us.seconds / them_wall);
    cpu.push_back(us.cpu_seconds / them_cpu);
    ours.push_back(us.seconds);
    theirs.push_back(them_wall);
  }
  void print(const char* what, const char* yardstick, double target) const {
    const double w = median(wall);
    std::printf("%-34s %7.3f s against %-26s %7.3f s: %.2fx wall, %.2fx cpu (target %.1fx: %s)\n", what, median(ours),
                yardstick, median(theirs), w, median(cpu), target, verdict(w <= target));
  }
};

}  // namespace

int main(int argc, char** argv) {
  log_set_enabled(false);
  FXApp app("dravel", "dravel");
  app.init(argc, argv, false);
  size_t entries = 1000000;
  size_t tree_entries = 160000;
  uint64_t hash_mib = 1024;
  int rounds = 5;
  bool keep = false;
  std::string only;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--entries") && i + 1 < argc)
      entries = std::strtoul(argv[++i], nullptr, 10);
    else if (!std::strcmp(argv[i], "--tree-entries") && i + 1 < argc)
      tree_entries = std::strtoul(argv[++i], nullptr, 10);
    else if (!std::strcmp(argv[i], "--hash-mib") && i + 1 < argc)
      hash_mib = std::strtoull(argv[++i], nullptr, 10);
    else if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc)
      rounds = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--only") && i + 1 < argc)
      only = argv[++i];
    else if (!std::strcmp(argv[i], "--keep"))
      keep = true;
    else {
      std::fprintf(stderr,
                   "usage: update_bench [--entries N] [--tree-entries N] [--hash-mib M] [--rounds R] "
                   "[--only diff|update|hash] [--keep]\n");
      return 2;
    }
  }
  char dir_template[] = "/tmp/vantis-update-bench-XXXXXX";
  if (!mkdtemp(dir_template)) {
    std::perror("update_bench: mkdtemp");
    return 1;
  }
  const std::string dir = dir_template;
  const char* cat = VANTIS_CAT_PATH;
  create_shared_icons(&app);

  if (only.empty() || only == "diff") {
    const std::string a = dir + "/a.vantis";
    const std::string b = dir + "/b.vantis";
    std::printf("diff: generating two catalogues of %zu entries ...\n", entries);
    std::fflush(stdout);
    {
      std::unique_ptr<FXMainWindow> holder(new FXMainWindow(&app, "bench"));
      CustomFXTreeList* ta = new CustomFXTreeList(holder.get());
      CustomFXTreeList* tb = new CustomFXTreeList(holder.get());
      make_catalogues(entries, *ta, *tb);
      FXString error;
      if (!cat_save(a.c_str(), *ta, BrandingTexts(), error) || !cat_save(b.c_str(), *tb, BrandingTexts(), error)) {
        std::fprintf(stderr, "update_bench: cannot save: %s\n", error.text());
        return 1;
      }
    }
    Ratio ratio;
    for (int i = 0; i < rounds; ++i) {
      const ChildRun ia = run({cat, "info", a.c_str(), nullptr});
      const ChildRun ib = run({cat, "info", b.c_str(), nullptr});
      const ChildRun d = run({cat, "diff", a.c_str(), b.c_str(), nullptr}, true);
      ratio.add(d, ia.seconds + ib.seconds, ia.cpu_seconds + ib.cpu_seconds);
    }
    ratio.print("vantis-cat diff A B", "info A + info B", 1.3);
  }

  if (only.empty() || only == "update") {
    const std::string tree = dir + "/tree";
    const std::string scanned = dir + "/scanned.vantis";
    const std::string again = dir + "/again.vantis";
    const std::string updated = dir + "/updated.vantis";
    std::printf("update: making a tree of %zu entries ...\n", tree_entries);
    std::fflush(stdout);
    make_tree(tree, tree_entries);
    run({cat, "scan", tree.c_str(), scanned.c_str(), "--quiet", nullptr});
    Ratio ratio;
    for (int i = 0; i < rounds; ++i) {
      run({"cp", scanned.c_str(), updated.c_str(), nullptr});
      const ChildRun s = run({cat, "scan", tree.c_str(), again.c_str(), "--quiet", nullptr});
      const ChildRun u = run({cat, "update", updated.c_str(), "--quiet", nullptr});
      ratio.add(u, s.seconds, s.cpu_seconds);
    }
    ratio.print("vantis-cat update (unchanged tree)", "vantis-cat scan", 1.1);
  }

  if (only.empty() || only == "hash") {
    const std::string tree = dir + "/hash";
    const std::string checked = dir + "/checked.vantis";
    const std::string again = dir + "/hashed.vantis";
    std::printf("hash: making %llu MiB of files ...\n", static_cast<unsigned long long>(hash_mib));
    std::fflush(stdout);
    const std::vector<std::string> files = make_hash_tree(tree, hash_mib);
    std::vector<const char*> xxhsum{"xxhsum", "-H2"};
    for (const std::string& f : files) xxhsum.push_back(f.c_str());
    xxhsum.push_back(nullptr);
    if (!run_child(xxhsum, nullptr).ok) {
      std::fprintf(stderr, "update_bench: xxhsum is needed (package xxhash); the hash part is left out\n");
    } else {
      run({cat, "scan", tree.c_str(), checked.c_str(), "--checksums", "--quiet", nullptr});
      for (bool cold : {false, true}) {
        Ratio verify;
        Ratio scan;
        for (int i = 0; i < rounds; ++i) {
          if (cold) drop_from_cache(files);
          const ChildRun x = run(xxhsum);
          if (cold) drop_from_cache(files);
          const ChildRun v = run({cat, "verify", checked.c_str(), "--quiet", nullptr});
          if (cold) drop_from_cache(files);
          const ChildRun s = run({cat, "scan", tree.c_str(), again.c_str(), "--checksums", "--quiet", nullptr});
          verify.add(v, x.seconds, x.cpu_seconds);
          scan.add(s, x.seconds, x.cpu_seconds);
        }
        std::printf("%s cache, %zu files:\n", cold ? "cold" : "warm", files.size());
        verify.print("  vantis-cat verify", "xxhsum -H2", 1.1);
        scan.print("  vantis-cat scan --checksums", "xxhsum -H2", 1.1);
      }
    }
  }

  delete_shared_icons();
  if (keep)
    std::printf("kept %s\n", dir.c_str());
  else
    run({"rm", "-rf", dir.c_str(), nullptr});
  return 0;
}
