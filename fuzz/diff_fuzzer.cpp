// Feeds arbitrary bytes to the comparison of two catalogues, as vantis-cat
// diff and update read them: the input is split in two catalogue files (the
// first two bytes give the length of the first), both are read into tables,
// compared, and the changes written as diff writes them; then the second's
// entries go through an update's carrying over from the first. Every input
// must be read or refused; a crash, a hang, a leak or undefined behaviour is
// a finding.

#include <fx.h>
#include <sys/mman.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cat/CatOutput.h"
#include "cat/cat_changes.h"
#include "catalogue/CarryOverSink.h"
#include "catalogue/CatalogueDiff.h"
#include "catalogue/EntryTableSink.h"
#include "catalogue/read_catalogue_table.h"
#include "debug.h"

namespace {
int input_fd[2] = {-1, -1};
char input_path[2][64];
int null_fd = -1;

// Hands the entries of table on to sink in document order.
void replay(const EntryTable& table, EntrySink& sink) {
  struct Level {
    const uint32_t* kids;
    uint32_t count;
    uint32_t at;
  };
  std::vector<Level> levels;
  uint32_t count = 0;
  const uint32_t* kids = table.children(EntryTable::NONE, count);
  levels.push_back(Level{kids, count, 0});
  while (!levels.empty()) {
    Level& l = levels.back();
    if (l.at == l.count) {
      levels.pop_back();
      if (!levels.empty()) sink.close_dir();
      continue;
    }
    const uint32_t i = l.kids[l.at++];
    if (!table[i].dir) {
      // Every third file the walk could not look at.
      if (i % 3 == 2)
        sink.entry_unreadable(table.name(i), table.name_len(i));
      else
        sink.add_file(table.file_entry(i));
      continue;
    }
    DirEntry d = table.dir_entry(i);
    d.unreadable = i % 5 == 4;
    sink.open_dir(d);
    uint32_t n = 0;
    const uint32_t* k = table.children(i, n);
    levels.push_back(Level{k, n, 0});
  }
}
}  // namespace

// Mini-XML 3.3.1 loses the element it is building when an attribute list is
// malformed (see load_fuzzer.cpp).
extern "C" const char* __lsan_default_suppressions() { return "leak:libmxml.so\n"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  log_set_enabled(false);
  for (int i = 0; i < 2; ++i) {
    input_fd[i] = memfd_create("vantis-fuzz-input", 0);
    if (input_fd[i] < 0) {
      std::perror("memfd_create");
      std::abort();
    }
    std::snprintf(input_path[i], sizeof input_path[i], "/proc/self/fd/%d", input_fd[i]);
  }
  null_fd = open("/dev/null", O_WRONLY);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t first = std::min<size_t>(size - 2, (static_cast<size_t>(data[0]) << 8) | data[1]);
  const uint8_t* parts[2] = {data + 2, data + 2 + first};
  const size_t lengths[2] = {first, size - 2 - first};
  for (int i = 0; i < 2; ++i) {
    if (ftruncate(input_fd[i], 0) != 0 ||
        pwrite(input_fd[i], parts[i], lengths[i], 0) != static_cast<ssize_t>(lengths[i]))
      std::abort();
  }
  EntryTable tables[2];
  BrandingTexts texts[2];
  for (int i = 0; i < 2; ++i)
    if (read_catalogue_table(input_path[i], tables[i], texts[i]) != ReadFailure::none) return 0;

  const CatalogueDiff diff(tables[0], tables[1], true);
  CatOutput out(null_fd);
  diff.walk([&](const CatalogueDiff::Change& c, const std::string& path) {
    cat_write_change(out, diff, c, path);
    return true;
  });

  EntryTable carried;
  EntryTableSink into(carried, false);
  CarryOverSink carry(tables[0], into, true);
  replay(tables[1], carry);
  carried.finish();
  return 0;
}
