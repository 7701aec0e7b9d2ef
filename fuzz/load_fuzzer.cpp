// Feeds arbitrary bytes to the load jobs as the contents of a catalogue
// file: gzip-compressed or not, well-formed or not. Every input must load or
// fail with the file-is-damaged message; a crash, a hang, a leak or
// undefined behaviour is a finding.

#include <fx.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "async/ThreadQueue.h"
#include "catalogue/CatalogueLoad.h"
#include "debug.h"
#include "i18n/i18n.h"
#include "widgets/CustomFXTreeList.h"

namespace {
FXApp* app = nullptr;
int input_fd = -1;
char input_path[64];
}  // namespace

// Mini-XML 3.3.1 loses the element it is building when an attribute list is
// malformed (<a b="1" c?>), whoever calls it. Its leaks are matched by the
// library's file name, which LeakSanitizer knows without a symbolizer (a
// function name needs one: without it the stacks are bare addresses and
// nothing would match). The match is as wide as the names it replaces for
// the one node the reader holds itself, the top element it retains: that
// node too is made by mxmlNewElement.
extern "C" const char* __lsan_default_suppressions() { return "leak:libmxml.so\n"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  log_set_enabled(false);
  static FXApp the_app("vantis-fuzz", "vantis-fuzz");
  // The toolkit rewrites the argument vector it is given; libFuzzer's own
  // arguments must stay as they are.
  static char name[] = "load_fuzzer";
  static char* app_argv[] = {name, nullptr};
  int app_argc = 1;
  the_app.init(app_argc, app_argv, false);
  app = &the_app;
  // The input lives in memory but has a path, as the job wants a file name.
  input_fd = memfd_create("vantis-fuzz-input", 0);
  if (input_fd < 0) {
    std::perror("memfd_create");
    std::abort();
  }
  std::snprintf(input_path, sizeof input_path, "/proc/self/fd/%d", input_fd);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (ftruncate(input_fd, 0) != 0 || pwrite(input_fd, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
  CatalogueLoad load(app);
  ThreadQueue q;
  load.add_jobs(q, input_path);
  bool ok = true;
  for (int i = 0; i < q.length() && ok; ++i) {
    ok = q.get(i)->run();
    // The damaged-file message, followed by a line that names the file and why.
    if (!ok && std::strncmp(q.get(i)->get_last_error().text(), getstring(84), std::strlen(getstring(84))) != 0)
      std::abort();
  }
  for (int i = 0; i < q.length(); ++i) delete q.get(i);
  return 0;
}
