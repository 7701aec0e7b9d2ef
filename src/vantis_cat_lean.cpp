// vantis-cat as the user starts it. A search of the library answers in a few
// milliseconds, so this program starts lean: it links neither the toolkit's
// windows nor the X libraries they bring, nor the faster allocator, whose
// loading alone would take several times as long as the search. It runs
// search and the library's commands itself (a refresh with nothing to do is
// as quick as a search) and hands every other command, unchanged, to
// vantis-cat-tree (src/vantis_cat.cpp), which it starts in its own place.

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "cat/cat_library.h"
#include "debug.h"

namespace {

// The directory this program was started from.
std::string own_directory() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return std::string();
  std::string dir(path, static_cast<size_t>(n));
  return dir.substr(0, dir.rfind('/'));
}

}  // namespace

int main(int argc, char** argv) {
  const bool search = argc >= 2 && std::strcmp(argv[1], "search") == 0;
  if (search || (argc >= 2 && std::strcmp(argv[1], "library") == 0)) {
    log_set_enabled(false);
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    const int status = search ? cat_search(argc - 2, argv + 2) : cat_library(argc - 2, argv + 2);
    // The full program prints the usage.
    if (status != CAT_USAGE) return status;
  }
  // Beside this program in a build; in the library directory once installed.
  const std::string dir = own_directory();
  for (const char* relative : {"/vantis-cat-tree", "/" VANTIS_CAT_TREE_FROM_BIN}) {
    const std::string tree = dir + relative;
    execv(tree.c_str(), argv);
  }
  std::fprintf(stderr, "vantis-cat: %s/%s: %s\n", dir.c_str(), VANTIS_CAT_TREE_FROM_BIN, std::strerror(errno));
  return 1;
}
