// Feeds arbitrary bytes to the load jobs, as load_fuzzer does, and runs
// what is drawn and counted from a loaded catalogue over whatever loaded:
// the statistics, the duplicates, and the size map of each top-level entry
// at a size the input's first two bytes pick, with the status-line text of
// every area the pointer can rest on. Names of any bytes, sizes up to 2^64 - 1 and deep nesting must
// neither crash nor hang them, nor give undefined behaviour.

#include <fx.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "async/ThreadQueue.h"
#include "catalogue/CatalogueLoad.h"
#include "catalogue/CatalogueStats.h"
#include "catalogue/DuplicateFinder.h"
#include "debug.h"
#include "visual/TreemapPicture.h"
#include "widgets/CustomFXTreeList.h"

namespace {
FXApp* app = nullptr;
int input_fd = -1;
char input_path[64];
}  // namespace

// As in load_fuzzer: Mini-XML's own losses on malformed attribute lists;
// and fontconfig's configuration, which the labels
// make once and keep until the program ends. Matched by module, which
// needs no symbolizer.
extern "C" const char* __lsan_default_suppressions() { return "leak:libmxml.so\nleak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  log_set_enabled(false);
  static FXApp the_app("vantis-fuzz", "vantis-fuzz");
  static char name[] = "figures_fuzzer";
  static char* app_argv[] = {name, nullptr};
  int app_argc = 1;
  the_app.init(app_argc, app_argv, false);
  app = &the_app;
  input_fd = memfd_create("vantis-fuzz-input", 0);
  if (input_fd < 0) {
    std::perror("memfd_create");
    std::abort();
  }
  std::snprintf(input_path, sizeof input_path, "/proc/self/fd/%d", input_fd);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int width = 1 + data[0] % 320;
  const int height = 1 + data[1] % 200;
  data += 2;
  size -= 2;
  if (ftruncate(input_fd, 0) != 0 || pwrite(input_fd, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
  CatalogueLoad load(app);
  ThreadQueue q;
  load.add_jobs(q, input_path);
  bool ok = true;
  for (int i = 0; i < q.length() && ok; ++i) ok = q.get(i)->run();
  for (int i = 0; i < q.length(); ++i) delete q.get(i);
  if (!ok) return 0;

  CustomFXTreeItem* first = load.staging().getFirstItem();
  CatalogueStats stats;
  stats.count(first);
  DuplicateFinder duplicates;
  duplicates.add(first);
  duplicates.find();
  TreemapPicture picture;
  for (CustomFXTreeItem* top = first; top; top = top->getNext()) {
    picture.draw(top, width, height);
    // The pointer can rest on the areas no other area covers.
    for (const TreemapLayout::Node& n : picture.layout().nodes())
      if (!n.children) TreemapPicture::describe(n);
  }
  return 0;
}
