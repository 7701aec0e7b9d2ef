// vantis-cat: the viewer's catalogue files on the command line, without a
// display. It runs the viewer's own load and save jobs on the viewer's own
// tree, so what it prints and writes is what the viewer shows and saves.
//
// Exit status: 0 on success; 1 when a file cannot be opened, is not a
// readable catalogue or cannot be written, with the viewer's message for it
// on standard error; 2 for a usage error, with the usage on standard error.
//
// A reader that closes standard output early (vantis-cat list FILE | head -1)
// has had all it wanted: the output stops at the first refused write and the
// command ends quietly with status 0. Any other failure to write standard
// output is status 1 with a message.

#include <fx.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

#include "branding.h"
#include "cat/CatOutput.h"
#include "cat/cat_jobs.h"
#include "cat/cat_listing.h"
#include "debug.h"
#include "shared_icons.h"
#include "widgets/CustomFXTreeList.h"

namespace {

const char USAGE[] =
    "usage: vantis-cat list FILE\n"
    "       vantis-cat info FILE\n"
    "       vantis-cat copy IN OUT\n"
    "\n"
    "  list  one line per entry, depth-first: kind (d/f), mark, size, mtime, ctime,\n"
    "        atime, path, comment, separated by tabs\n"
    "  info  the owner and branding texts, then the numbers of directories, files\n"
    "        and bytes\n"
    "  copy  load IN and save it to OUT exactly as the viewer saves; OUT is replaced\n"
    "        only when the whole save succeeds\n"
    "\n"
    "In names, comments and texts a backslash, tab, line feed and carriage return\n"
    "are written \\\\, \\t, \\n and \\r.\n"
    "The commands scan and find come in a later version.\n";

const int EXIT_FAILED = 1;
const int EXIT_USAGE = 2;

int usage() {
  std::fputs(USAGE, stderr);
  return EXIT_USAGE;
}

int failure(const char* file, const FXString& message) {
  std::fprintf(stderr, "vantis-cat: %s: %s\n", file, message.text());
  return EXIT_FAILED;
}

// The status of a command that printed to out.
int output_status(CatOutput& out) {
  if (out.flush() || out.error() == EPIPE) return 0;
  std::fprintf(stderr, "vantis-cat: standard output: %s\n", std::strerror(out.error()));
  return EXIT_FAILED;
}

int run(FXApp& app, const char* command, char** files, int nfiles) {
  bool list = std::strcmp(command, "list") == 0;
  bool info = std::strcmp(command, "info") == 0;
  bool copy = std::strcmp(command, "copy") == 0;
  if (!((list || info) && nfiles == 1) && !(copy && nfiles == 2)) return usage();

  // A window that is never created holds the tree, as in the viewer's load.
  std::unique_ptr<FXMainWindow> holder(new FXMainWindow(&app, "vantis-cat"));
  CustomFXTreeList* tree = new CustomFXTreeList(holder.get());
  BrandingTexts texts;
  FXString error;
  if (!cat_load(&app, files[0], *tree, texts, error)) return failure(files[0], error);

  if (copy) {
    if (!cat_save(files[1], *tree, texts, error)) return failure(files[1], error);
    return 0;
  }
  CatOutput out(STDOUT_FILENO);
  if (list)
    cat_write_listing(*tree, out);
  else
    cat_write_info(*tree, texts, out);
  return output_status(out);
}

}  // namespace

int main(int argc, char** argv) {
  // Standard output carries the command's output only.
  log_set_enabled(false);
  // A closed standard output shows as a failed write, not as a signal; so
  // does a file-size limit, which fails the save and keeps the old file.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);

  FXApp app("dravel", "dravel");
  app.init(argc, argv, false);
  if (argc < 2) return usage();

  // Directory mark states are the identity of these icons.
  create_shared_icons(&app);
  int status = run(app, argv[1], argv + 2, argc - 2);
  delete_shared_icons();
  return status;
}
