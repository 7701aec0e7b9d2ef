// vantis-cat: the viewer's catalogue files on the command line, without a
// display. It runs the viewer's own load and save jobs on the viewer's own
// tree, so what it prints and writes is what the viewer shows and saves.
//
// Exit status: 0 on success; 1 when a file cannot be opened, is not a
// readable catalogue or cannot be written, find's pattern is not valid or
// the directory --dir names is not in the catalogue, with the viewer's
// message for it on standard error; 2 for a usage error,
// with the usage on standard error; 3 when scan wrote its catalogue but could
// not read some entries.
//
// An interrupted scan (SIGINT, SIGTERM, SIGHUP) leaves neither its output nor
// a temporary file, and ends by the signal it got, as the shell expects.
//
// A reader that closes standard output early (vantis-cat list FILE | head -1)
// has had all it wanted: the output stops at the first refused write and the
// command ends quietly with status 0. Any other failure to write standard
// output is status 1 with a message.

#include <fx.h>

#include <sys/ioctl.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "branding.h"
#include "cat/CatOutput.h"
#include "cat/cat_find.h"
#include "cat/cat_import.h"
#include "cat/cat_jobs.h"
#include "cat/cat_library.h"
#include "cat/cat_listing.h"
#include "cat/cat_scan.h"
#include "cat/cat_visual.h"
#include "catalogue/CatalogueSearch.h"
#include "catalogue/CatalogueStats.h"
#include "catalogue/DuplicateFinder.h"
#include "catalogue/entry_lookup.h"
#include "exchange/catalogue_export.h"
#include "debug.h"
#include "i18n/i18n.h"
#include "shared_icons.h"
#include "vantis.h"
#include "visual/TreemapPicture.h"
#include "visual/png_file.h"
#include "widgets/CustomFXTreeList.h"

namespace {

const char USAGE[] =
    "usage: vantis-cat list FILE\n"
    "       vantis-cat info FILE\n"
    "       vantis-cat copy IN OUT\n"
    "       vantis-cat find FILE PATTERN [options]\n"
    "       vantis-cat scan DIR OUT [options]\n"
    "       vantis-cat treemap FILE OUT.png [--size WxH] [--dir PATH]\n"
    "       vantis-cat stats FILE [--dir PATH]\n"
    "       vantis-cat dupes FILE...\n"
    "       vantis-cat export FILE --format FORMAT [-o OUT]\n"
    "       vantis-cat import EXPORT OUT [options]\n"
    "       vantis-cat library add PATH... | remove PATH... | list | refresh | rebuild\n"
    "       vantis-cat search PATTERN [options]\n"
    "\n"
    "  list  one line per entry, depth-first: kind (d/f), mark, size, mtime, ctime,\n"
    "        atime, path, comment, separated by tabs\n"
    "  info  the owner and branding texts, then the numbers of directories, files\n"
    "        and bytes\n"
    "  copy  load IN and save it to OUT exactly as the viewer saves; OUT is replaced\n"
    "        only when the whole save succeeds\n"
    "  find  the list lines of the entries whose name matches PATTERN, files only\n"
    "        unless asked otherwise: a file-name mask (* any run of characters,\n"
    "        ? one character; other characters keep their regular-expression\n"
    "        meaning), or with --regex a regular expression searched anywhere in the\n"
    "        name; case-sensitive unless --ignore-case. \"--\" ends the options\n"
    "  scan  catalogue the directory tree DIR into OUT, saved as the viewer saves;\n"
    "        symbolic links are not followed (a link is a file of its own size)\n"
    "        and directories of other file systems are recorded but not entered\n"
    "  treemap  draw the size map of the catalogue's top directory, or of the\n"
    "        directory PATH (its names from the top, joined by \"/\"), into the PNG\n"
    "        file OUT.png, W x H pixels (default 1280x800, each side at most 8192),\n"
    "        as the viewer draws it; no display is needed\n"
    "  stats  figures of the whole catalogue, or of the directory PATH, one per\n"
    "        line: dirs, files, empty-dirs, bytes, deepest (names, path), then ext\n"
    "        (extension, files, bytes, percent of the bytes), most bytes first,\n"
    "        year (year of modification, empty when unknown; files, bytes), and\n"
    "        largest (size, path) for the hundred largest files\n"
    "  dupes  groups of files of equal size and name in the catalogues (equal\n"
    "        size and checksum when every file has a checksum), files of size 0\n"
    "        left out: \"by\" and what was compared, then per group, largest\n"
    "        waste first, \"group\" (files, size, waste) and one \"file\" line\n"
    "        (catalogue, path) per file, last \"total\" (groups, files, waste)\n"
    "  export  write the catalogue for other programs to standard output, or to\n"
    "        OUT (replaced only when complete). FORMAT is csv (RFC 4180, a header\n"
    "        row, then kind, path, size, mtime, ctime, atime, mark and comment as\n"
    "        list has them, the times as ISO 8601 in UTC), ncdu (the JSON export\n"
    "        of ncdu and gdu, so that ncdu -f OUT browses it: names, apparent\n"
    "        sizes, modification times) or html (one web page: owner texts, the\n"
    "        tree to open and close, a search box)\n"
    "  import  make the catalogue OUT from EXPORT, written by ncdu -o or gdu -o\n"
    "        (\"-\" reads standard input; gzip-compressed or plain), saved as scan\n"
    "        saves: names, apparent sizes, modification times (0 where the export\n"
    "        has none); entries the export marks as excluded or not read are\n"
    "        left out and counted. A damaged export writes nothing and is\n"
    "        reported with the byte offset of the damage\n"
    "  library  the library of catalogues, which search searches without loading\n"
    "        them: add catalogue files, and the *.vantis files below folders, and\n"
    "        index them; remove catalogues (or those below folders); list one line\n"
    "        per catalogue: state, entries, bytes, free space and scan time of the\n"
    "        disc, when indexed, disk, owner, path, error; refresh indexes what\n"
    "        changed and marks vanished files missing; rebuild indexes everything\n"
    "        again, and replaces a damaged library (keeping the old file aside)\n"
    "  search  find's lines for every catalogue of the library, each after the\n"
    "        catalogue file's path and a tab; PATTERN and options as for find\n"
    "\n"
    "Options of find (a SIZE or DATE may also follow an = sign):\n"
    "  --regex           PATTERN is a regular expression\n"
    "  --ignore-case     letters match in either case, Lithuanian letters too\n"
    "  --dirs            directories instead of files\n"
    "  --all             directories and files\n"
    "  --min-size SIZE   only entries of SIZE bytes or more (a directory: its total)\n"
    "  --max-size SIZE   only entries of SIZE bytes or less; SIZE is a whole number,\n"
    "                    optionally with k, M or G (times 1024, 1024^2, 1024^3)\n"
    "  --newer DATE      only files modified on DATE or later\n"
    "  --older DATE      only files modified before DATE; DATE is YYYY-MM-DD, a day\n"
    "                    in UTC like list's times, from its 00:00:00\n"
    "  --marked          only marked files, and directories with every file marked\n"
    "  --commented       only entries with a comment\n"
    "Further options of search:\n"
    "  --catalogue PATH  only this catalogue, or those below this folder (repeatable)\n"
    "  --limit N         at most N lines\n"
    "\n"
    "Options of library, search and scan --add:\n"
    "  --library FILE    this library instead of $VANTIS_LIBRARY, or else\n"
    "                    $XDG_DATA_HOME/vantis/library.sqlite3 (~/.local/share/...)\n"
    "  --quiet           (library add, refresh, rebuild) no progress and no summary\n"
    "library exits with 0 when all went well, 3 when some catalogue could not be\n"
    "indexed (each is named with its error), 1 when the library cannot be used or\n"
    "a PATH cannot be read or is not in the library.\n"
    "\n"
    "Options of scan (a TEXT may also follow an = sign):\n"
    "  --user TEXT       the owner's name\n"
    "  --disk TEXT       the disk or device\n"
    "  --comments TEXT   additional information\n"
    "  --contact TEXT    the owner's contact data\n"
    "  --caption TEXT    the viewer's window caption\n"
    "  --status TEXT     the viewer's status line after opening\n"
    "  --welcome TEXT    the message shown when the catalogue is opened\n"
    "  --no-empty-dirs   leave out directories with no file anywhere below them\n"
    "  --cross-mounts    enter directories of other file systems too\n"
    "  --add             put the new catalogue in the library\n"
    "  --quiet           no progress line and no summary (import: no summary)\n"
    "On a terminal scan shows its progress on standard error; at the end it\n"
    "prints a summary line on standard output, and lists the entries it could\n"
    "not read on standard error. Its exit status is 0 when every entry was read,\n"
    "3 when the catalogue was written without the entries it could not read,\n"
    "1 when nothing was written, 2 for a usage error.\n"
    "\n"
    "Options of import: the text options of scan, and --quiet. Its summary line\n"
    "also counts the entries left out and the files without a modification\n"
    "time; its exit status is 3 when entries the export could not read were\n"
    "left out, otherwise as scan's.\n"
    "\n"
    "In names, comments and texts a backslash, tab, line feed and carriage return\n"
    "are written \\\\, \\t, \\n and \\r; in export's csv, each byte that is not\n"
    "part of well-formed UTF-8 is written \\xhh as well.\n";

const int EXIT_FAILED = 1;
const int EXIT_USAGE = 2;
const int EXIT_PARTLY_READ = 3;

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

// ------------------------------------------------------------------- scan

volatile sig_atomic_t interrupted = 0;

void on_interrupt(int sig) { interrupted = sig; }

const int INTERRUPTS[] = {SIGINT, SIGTERM, SIGHUP};

// A signal ignored on entry stays ignored: a scan started in the background
// by a shell without job control is not one that Ctrl-C should end.
void catch_interrupts() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = on_interrupt;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (int sig : INTERRUPTS) {
    struct sigaction was;
    if (sigaction(sig, nullptr, &was) == 0 && was.sa_handler != SIG_IGN) sigaction(sig, &action, nullptr);
  }
}

// Ends the process by the signal that interrupted it.
int die_by_interrupt() {
  const int sig = interrupted;
  std::signal(sig, SIG_DFL);
  std::raise(sig);
  return 128 + sig;
}

struct ScanRequest {
  std::string dir;
  FXString out;
  BrandingTexts texts;
  ScanOptions options;
  bool quiet = false;
  bool add = false;
  std::string library;
};

FXString* text_option(const std::string& name, BrandingTexts& texts) {
  if (name == "--user") return &texts.user;
  if (name == "--disk") return &texts.disk;
  if (name == "--comments") return &texts.comments;
  if (name == "--contact") return &texts.contact;
  if (name == "--caption") return &texts.branding_caption;
  if (name == "--status") return &texts.branding_statusline_bootup;
  if (name == "--welcome") return &texts.branding_welcome_message;
  return nullptr;
}

// Sorts args into operands and options: the text options fill texts (their
// text the next argument or after "="), any other option goes to flag(),
// which says whether it knows it; given library, "--library FILE" fills it.
// "--" ends the options. False for an unknown option or a text option (or
// --library) without its text.
bool parse_text_options(char** args, int n, BrandingTexts& texts, const std::function<bool(const std::string&)>& flag,
                        std::vector<const char*>& operands, std::string* library = nullptr) {
  bool options_end = false;
  for (int i = 0; i < n; ++i) {
    const std::string arg = args[i];
    if (options_end || arg.compare(0, 2, "--") != 0) {
      operands.push_back(args[i]);
      continue;
    }
    if (arg == "--") {
      options_end = true;
      continue;
    }
    const size_t eq = arg.find('=');
    const std::string name = arg.substr(0, eq);
    if (library && name == "--library") {
      if (eq != std::string::npos)
        *library = arg.substr(eq + 1);
      else if (i + 1 < n)
        *library = args[++i];
      if (library->empty()) return false;
    } else if (FXString* text = text_option(name, texts)) {
      if (eq != std::string::npos)
        *text = arg.c_str() + eq + 1;
      else if (i + 1 < n)
        *text = args[++i];
      else
        return false;
    } else if (eq != std::string::npos || !flag(name)) {
      return false;
    }
  }
  return true;
}

bool parse_scan(char** args, int n, ScanRequest& request) {
  std::vector<const char*> operands;
  const auto flag = [&request](const std::string& name) {
    if (name == "--no-empty-dirs")
      request.options.keep_empty_dirs = false;
    else if (name == "--cross-mounts")
      request.options.cross_mounts = true;
    else if (name == "--quiet")
      request.quiet = true;
    else if (name == "--add")
      request.add = true;
    else
      return false;
    return true;
  };
  if (!parse_text_options(args, n, request.texts, flag, operands, &request.library) || operands.size() != 2)
    return false;
  request.dir = operands[0];
  request.out = operands[1];
  return !request.dir.empty() && !request.out.empty();
}

std::string grouped(FXulong value) {
  FXString text;
  return CustomFXTreeItem::getSizeString(value, text).text();
}

// The progress line on a terminal: rewritten in place, never wider than the
// terminal, control characters of names shown as "?".
class ProgressLine {
 public:
  explicit ProgressLine(bool wanted) : enabled(wanted && isatty(STDERR_FILENO)) {}
  ~ProgressLine() { clear(); }

  void show(const ScanCounts& counts, const std::string& path) {
    if (!enabled) return;
    std::string line = "directories " + grouped(counts.dirs) + ", files " + grouped(counts.files) + ", bytes " +
                       grouped(counts.bytes) + "  ";
    const size_t width = terminal_width() - 1;
    if (line.size() < width) {
      size_t room = width - line.size();
      size_t from = path.size() > room ? path.size() - room + 3 : 0;
      // Not in the middle of a character.
      while (from < path.size() && (static_cast<unsigned char>(path[from]) & 0xC0) == 0x80) ++from;
      if (from) line += "...";
      for (size_t i = from; i < path.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        line += c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c);
      }
    }
    std::fprintf(stderr, "\r%s\033[K", line.c_str());
    std::fflush(stderr);
    shown = true;
  }

  void clear() {
    if (!shown) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    shown = false;
  }

 private:
  static size_t terminal_width() {
    struct winsize ws;
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 20) return ws.ws_col;
    return 80;
  }

  bool enabled;
  bool shown = false;
};

int scan(FXApp& app, char** args, int n) {
  ScanRequest request;
  if (!parse_scan(args, n, request)) return usage();
  catch_interrupts();
  ProgressLine line(!request.quiet);
  CatScanOutcome outcome = cat_scan(
      &app, request.dir, request.out, request.texts, request.options,
      [&line](const ScanCounts& counts, const std::string& path) { line.show(counts, path); },
      [] { return interrupted != 0; });
  line.clear();
  if (interrupted) return die_by_interrupt();
  const ScanResult& result = outcome.scan;
  if (!outcome.written)
    return failure(result.started ? request.out.text() : request.dir.c_str(), outcome.error);

  std::string text;
  for (const ScanProblem& p : result.problems) {
    text = "vantis-cat: ";
    cat_escape_append(text, p.path.c_str());
    text += ": ";
    text += p.reason();
    text += '\n';
    std::fputs(text.c_str(), stderr);
  }
  if (!request.quiet) {
    text.clear();
    cat_escape_append(text, request.dir.c_str());
    text += ": directories " + grouped(result.counts.dirs) + ", files " + grouped(result.counts.files) +
            ", bytes " + grouped(result.counts.bytes);
    if (!result.problems.empty()) text += "; not read " + grouped(result.problems.size());
    if (result.clamped_times) text += "; times clamped " + grouped(result.clamped_times);
    CatOutput out(STDOUT_FILENO);
    out.write(text);
    out.put('\n');
    if (output_status(out) != 0) return EXIT_FAILED;
  }
  if (request.add && cat_library_add_one(request.library.c_str(), request.out.text(), request.quiet) != 0)
    return EXIT_FAILED;
  return result.problems.empty() ? 0 : EXIT_PARTLY_READ;
}

// -------------------------------------------------- treemap, stats, dupes

// Loads file into a new tree of holder (a window that is never created, as
// in the viewer's load); null after reporting a failure.
CustomFXTreeList* load_tree(FXApp& app, FXMainWindow& holder, const char* file, int& status) {
  CustomFXTreeList* tree = new CustomFXTreeList(&holder);
  BrandingTexts texts;
  FXString error;
  if (cat_load(&app, file, *tree, texts, error)) return tree;
  status = failure(file, error);
  return nullptr;
}

// The directory named by path (null: the top directory), or null after
// reporting that there is none.
CustomFXTreeItem* directory_of(CustomFXTreeList& tree, const char* file, const char* path, int& status) {
  CustomFXTreeItem* item = path ? find_entry_by_path(tree.getFirstItem(), path) : tree.getFirstItem();
  if (item && as_dir(item->getData())) return item;
  status = failure(path ? path : file, getstring(2137));
  return nullptr;
}

int treemap(FXApp& app, char** args, int n) {
  CatMapRequest request;
  if (!cat_map_parse(n, args, request)) return usage();
  FXMainWindow holder(&app, "vantis-cat");
  int status = 0;
  CustomFXTreeList* tree = load_tree(app, holder, request.file, status);
  if (!tree) return status;
  // An empty catalogue has no directory to name: its map is empty.
  CustomFXTreeItem* dir = nullptr;
  if (request.dir || tree->getFirstItem()) dir = directory_of(*tree, request.file, request.dir, status);
  if (status) return status;
  TreemapPicture picture;
  picture.draw(dir, request.width, request.height);
  if (!save_png(picture.image(), request.out)) return failure(request.out, getstring(2114));
  return 0;
}

int stats(FXApp& app, char** args, int n) {
  const char* file;
  const char* path;
  if (!cat_stats_parse(n, args, file, path)) return usage();
  FXMainWindow holder(&app, "vantis-cat");
  int status = 0;
  CustomFXTreeList* tree = load_tree(app, holder, file, status);
  if (!tree) return status;
  CustomFXTreeItem* first = tree->getFirstItem();
  if (path) {
    CustomFXTreeItem* dir = directory_of(*tree, file, path, status);
    if (!dir) return status;
    first = dir->getFirst();
  }
  CatalogueStats figures;
  figures.count(first);
  CatOutput out(STDOUT_FILENO);
  cat_write_stats(figures, out);
  return output_status(out);
}

int dupes(FXApp& app, char** args, int n) {
  if (n < 1) return usage();
  for (int i = 0; i < n; ++i)
    if (std::strncmp(args[i], "--", 2) == 0) return usage();
  FXMainWindow holder(&app, "vantis-cat");
  DuplicateFinder finder;
  std::vector<const char*> files;
  for (int i = 0; i < n; ++i) {
    int status = 0;
    CustomFXTreeList* tree = load_tree(app, holder, args[i], status);
    if (!tree) return status;
    finder.add(tree->getFirstItem());
    files.push_back(args[i]);
  }
  finder.find();
  CatOutput out(STDOUT_FILENO);
  cat_write_dupes(finder, files, out);
  return output_status(out);
}

// ------------------------------------------------------ import, export

int import_export(FXApp& app, char** args, int n) {
  BrandingTexts texts;
  bool quiet = false;
  std::vector<const char*> operands;
  const auto flag = [&quiet](const std::string& name) { return name == "--quiet" && (quiet = true); };
  if (!parse_text_options(args, n, texts, flag, operands) || operands.size() != 2 || !*operands[0] || !*operands[1])
    return usage();
  const std::string in = operands[0];
  const FXString out = operands[1];
  catch_interrupts();
  CatImportOutcome outcome = cat_import(&app, in, out, texts, [] { return interrupted != 0; });
  if (interrupted) return die_by_interrupt();
  if (!outcome.written) return failure(outcome.error_in_output ? out.text() : in.c_str(), outcome.error);

  const ImportCounts& c = outcome.counts;
  if (!quiet) {
    std::string text;
    cat_escape_append(text, in.c_str());
    text += ": directories " + grouped(c.dirs) + ", files " + grouped(c.files) + ", bytes " + grouped(c.bytes);
    if (c.excluded) text += "; excluded " + grouped(c.excluded);
    if (c.unreadable) text += "; not read " + grouped(c.unreadable);
    if (c.without_mtime) text += "; without modification time " + grouped(c.without_mtime);
    if (c.clamped_times) text += "; times clamped " + grouped(c.clamped_times);
    CatOutput output(STDOUT_FILENO);
    output.write(text);
    output.put('\n');
    if (output_status(output) != 0) return EXIT_FAILED;
  }
  return c.unreadable ? EXIT_PARTLY_READ : 0;
}

int export_as(FXApp& app, char** args, int n) {
  const char* file = nullptr;
  const char* out = nullptr;
  bool have_format = false;
  ExportFormat format = ExportFormat::csv;
  for (int i = 0; i < n; ++i) {
    const std::string arg = args[i];
    if (arg == "--format" && i + 1 < n) {
      if (!export_format_named(args[++i], format)) return usage();
      have_format = true;
    } else if (arg.compare(0, 9, "--format=") == 0) {
      if (!export_format_named(arg.substr(9), format)) return usage();
      have_format = true;
    } else if (arg == "-o" && i + 1 < n) {
      out = args[++i];
    } else if (arg.size() > 1 && arg[0] == '-') {
      return usage();
    } else if (!file) {
      file = args[i];
    } else {
      return usage();
    }
  }
  if (!file || !have_format || (out && !*out)) return usage();

  std::unique_ptr<FXMainWindow> holder(new FXMainWindow(&app, "vantis-cat"));
  CustomFXTreeList* tree = new CustomFXTreeList(holder.get());
  BrandingTexts texts;
  FXString error;
  if (!cat_load(&app, file, *tree, texts, error)) return failure(file, error);
  const time_t now = std::time(nullptr);
  if (out) return export_catalogue_file(*tree, texts, format, now, out) ? 0 : failure(out, getstring(55));
  CatOutput output(STDOUT_FILENO);
  export_catalogue(*tree, texts, format, now, output);
  return output_status(output);
}

// ------------------------------------------------------------ the others

int run(FXApp& app, const char* command, char** files, int nfiles) {
  if (std::strcmp(command, "scan") == 0) return scan(app, files, nfiles);
  if (std::strcmp(command, "treemap") == 0) return treemap(app, files, nfiles);
  if (std::strcmp(command, "stats") == 0) return stats(app, files, nfiles);
  if (std::strcmp(command, "dupes") == 0) return dupes(app, files, nfiles);
  if (std::strcmp(command, "import") == 0) return import_export(app, files, nfiles);
  if (std::strcmp(command, "export") == 0) return export_as(app, files, nfiles);
  bool list = std::strcmp(command, "list") == 0;
  bool info = std::strcmp(command, "info") == 0;
  bool copy = std::strcmp(command, "copy") == 0;
  bool find = std::strcmp(command, "find") == 0;
  CatalogueSearch search;
  const char* file = nullptr;
  if (find) {
    // The pattern is checked before a large catalogue is loaded for nothing.
    const char* pattern = nullptr;
    switch (cat_find_parse(nfiles, files, file, pattern, search)) {
      case CatFindParse::OK: break;
      case CatFindParse::USAGE: return usage();
      case CatFindParse::BAD_PATTERN: return failure(pattern, getstring(101));
    }
  } else if (((list || info) && nfiles == 1) || (copy && nfiles == 2)) {
    file = files[0];
  } else {
    return usage();
  }

  // A window that is never created holds the tree, as in the viewer's load.
  std::unique_ptr<FXMainWindow> holder(new FXMainWindow(&app, "vantis-cat"));
  CustomFXTreeList* tree = new CustomFXTreeList(holder.get());
  BrandingTexts texts;
  FXString error;
  if (!cat_load(&app, file, *tree, texts, error)) return failure(file, error);

  if (copy) {
    if (!cat_save(files[1], *tree, texts, error)) return failure(files[1], error);
    return 0;
  }
  CatOutput out(STDOUT_FILENO);
  if (list)
    cat_write_listing(*tree, out);
  else if (find)
    cat_write_found(*tree, search, out);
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

  // The library's commands need no toolkit application.
  if (argc >= 2 && (std::strcmp(argv[1], "library") == 0 || std::strcmp(argv[1], "search") == 0)) {
    const int status = argv[1][0] == 's' ? cat_search(argc - 2, argv + 2) : cat_library(argc - 2, argv + 2);
    return status == CAT_USAGE ? usage() : status;
  }

  FXApp app("dravel", "dravel");
  app.init(argc, argv, false);
  if (argc < 2) return usage();

  // Directory mark states are the identity of these icons.
  create_shared_icons(&app);
  int status = run(app, argv[1], argv + 2, argc - 2);
  delete_shared_icons();
  return status;
}
