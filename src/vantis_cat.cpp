// vantis-cat: the viewer's catalogue files on the command line, without a
// display. It runs the viewer's own load and save jobs on the viewer's own
// tree, so what it prints and writes is what the viewer shows and saves.
//
// Exit status: 0 on success; 1 when a file cannot be opened, is not a
// readable catalogue or cannot be written, find's pattern is not valid or
// the directory --dir names is not in the catalogue, with the viewer's
// message for it on standard error; 2 for a usage error,
// with the usage on standard error; 3 when scan or update wrote its
// catalogue but could not read some entries, or import left out entries the
// export could not read. diff and verify follow the
// convention of diff: 0 when nothing differs, 1 when something does, 2 on
// trouble.
//
// An interrupted scan, update or verify (SIGINT, SIGTERM, SIGHUP) leaves
// neither new output nor a temporary file, and the catalogue as it was, and
// ends by the signal it got, as the shell expects.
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
#include <thread>
#include <unistd.h>
#include <vector>

#include "branding.h"
#include "cat/CatOutput.h"
#include "cat/cat_changes.h"
#include "cat/cat_find.h"
#include "cat/cat_import.h"
#include "cat/cat_jobs.h"
#include "cat/cat_library.h"
#include "cat/cat_listing.h"
#include "cat/cat_scan.h"
#include "cat/cat_update.h"
#include "cat/cat_verify.h"
#include "cat/cat_visual.h"
#include "catalogue/CatalogueSearch.h"
#include "catalogue/CatalogueStats.h"
#include "catalogue/DuplicateFinder.h"
#include "catalogue/display_text.h"
#include "catalogue/entry_lookup.h"
#include "catalogue/read_catalogue_table.h"
#include "debug.h"
#include "exchange/catalogue_export.h"
#include "i18n/i18n.h"
#include "shared_icons.h"
#include "vantis.h"
#include "visual/TreemapPicture.h"
#include "visual/png_file.h"
#include "widgets/CustomFXTreeList.h"

namespace {

// Printed whole on standard error for every usage error, whichever command caused it.
const char USAGE[] =
    "usage: vantis-cat list FILE\n"
    "       vantis-cat info FILE\n"
    "       vantis-cat copy IN OUT\n"
    "       vantis-cat find FILE PATTERN [options]\n"
    "       vantis-cat scan DIR OUT [options]\n"
    "       vantis-cat diff OLD NEW [--user-data]\n"
    "       vantis-cat update CATALOGUE [DIR] [options]\n"
    "       vantis-cat verify CATALOGUE [DIR] [--quiet]\n"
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
    "  info  the owner and branding texts, where the catalogue was scanned from\n"
    "        (source-* lines, when it records it), then the numbers of directories,\n"
    "        files and bytes\n"
    "  copy  load IN and save it to OUT exactly as the viewer saves; OUT is replaced\n"
    "        only when the whole save succeeds\n"
    "  find  the list lines of the entries whose name matches PATTERN, files only\n"
    "        unless asked otherwise: a file-name mask (* any run of characters,\n"
    "        ? one character; other characters keep their regular-expression\n"
    "        meaning), or with --regex a regular expression searched anywhere in the\n"
    "        name; case-sensitive unless --ignore-case. \"--\" ends the options\n"
    "  scan  catalogue the directory tree DIR into OUT, saved as the viewer saves;\n"
    "        symbolic links are not followed (a link is a file of its own size)\n"
    "        and directories of other file systems are recorded but not entered;\n"
    "        the catalogue records DIR's absolute path, the host, the file system's\n"
    "        UUID, label, size and free space, and the time of the scan\n"
    "  diff  the changes from catalogue OLD to NEW in byte order of their paths,\n"
    "        one per line: added, removed, changed (size, mtime, checksum: the old\n"
    "        and the new value), moved (a removed and an added file of equal size\n"
    "        and mtime, and equal checksum where both have one, when that pairing\n"
    "        is unambiguous; a directory whose files moved together); with\n"
    "        --user-data also comment and mark; a summary on standard error\n"
    "  update  scan the folder of CATALOGUE again (DIR, or the recorded one) and\n"
    "        replace CATALOGUE with the result: comments and marks are carried over\n"
    "        by path and along moves, the texts kept, unchanged files keep their\n"
    "        checksums, entries that cannot be read stay as they were; the comments\n"
    "        of vanished entries are listed (vanished lines) and kept in the\n"
    "        catalogue's comments text under a dated heading\n"
    "  verify  read every file below the folder of CATALOGUE (DIR, or the recorded\n"
    "        one) and report: corrupt (content changed while size and mtime stayed),\n"
    "        changed, missing, new, moved, unreadable; a summary on standard error\n"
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
    "  --checksums       store each file's XXH3-128 checksum (reads every file)\n"
    "  --add             put the new catalogue in the library\n"
    "  --quiet           no progress line and no summary (import: no summary)\n"
    "On a terminal scan shows its progress on standard error; at the end it\n"
    "prints a summary line on standard output, and lists the entries it could\n"
    "not read on standard error. Its exit status is 0 when every entry was read,\n"
    "3 when the catalogue was written without the entries it could not read,\n"
    "1 when nothing was written, 2 for a usage error.\n"
    "\n"
    "Options of update (and --no-empty-dirs, --cross-mounts, --quiet as for scan):\n"
    "  --dry-run         write nothing; print the changes as diff does\n"
    "  --checksums       also checksum the files that have no checksum yet\n"
    "  --rehash          checksum every file anew\n"
    "  --force           update even when DIR lies on another file system than\n"
    "                    the recorded one (otherwise asked on a terminal, refused\n"
    "                    elsewhere)\n"
    "update's exit status is scan's; diff's and verify's are 0 when nothing\n"
    "differs, 1 when something does, 2 on trouble.\n"
    "\n"
    "Options of import: the text options of scan, and --quiet. Its summary line\n"
    "also counts the entries left out and the files without a modification\n"
    "time; its exit status is 3 when entries the export could not read were\n"
    "left out, otherwise as scan's.\n"
    "\n"
    "In names, comments and texts a backslash, tab, line feed and carriage return\n"
    "are written \\\\, \\t, \\n and \\r; in export's csv, each byte that is not\n"
    "part of well-formed UTF-8 is written \\xhh as well.\n";

// Shared exit statuses. diff and verify keep their own set with the same numbers. EXIT_PARTLY_READ
// means output was written but some entries were not read.
const int EXIT_FAILED = 1;
const int EXIT_USAGE = 2;
const int EXIT_PARTLY_READ = 3;

int usage() {
  std::fputs(USAGE, stderr);
  return EXIT_USAGE;
}

// Reports in the form "vantis-cat: FILE: MESSAGE" and returns EXIT_FAILED, so a caller can return
// its result directly.
int failure(const char* file, const FXString& message) {
  std::fprintf(stderr, "vantis-cat: %s: %s\n", file, message.text());
  return EXIT_FAILED;
}

// The status of a command that printed to out.
int output_status(CatOutput& out) {
  // flush writes what is still buffered. Because main ignores SIGPIPE, a reader that closed early
  // shows up here as EPIPE instead of ending the process, and that counts as success.
  if (out.flush() || out.error() == EPIPE) return 0;
  std::fprintf(stderr, "vantis-cat: standard output: %s\n", std::strerror(out.error()));
  return EXIT_FAILED;
}

// ------------------------------------------------------------------- scan

volatile sig_atomic_t interrupted = 0;

// Stores the signal number. Signal numbers are positive, so a nonzero value also serves as the
// flag that an interrupt came.
void on_interrupt(int sig) { interrupted = sig; }

// The signals that make scan, update, verify and import stop.
const int INTERRUPTS[] = {SIGINT, SIGTERM, SIGHUP};

// A signal ignored on entry stays ignored: a scan started in the background
// by a shell without job control is not one that Ctrl-C should end.
void catch_interrupts() {
  // SA_RESTART resumes interrupted system calls; the walk learns of the signal from the stop
  // callback stop_when_interrupted.
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = on_interrupt;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (int sig : INTERRUPTS) {
    struct sigaction was;
    // The present action is read first, so an inherited SIG_IGN stays in place.
    if (sigaction(sig, nullptr, &was) == 0 && was.sa_handler != SIG_IGN) sigaction(sig, &action, nullptr);
  }
}

// Ends the process by the signal that interrupted it.
int die_by_interrupt() {
  // Restoring the default action and raising the signal again ends the process by that signal. The
  // return value 128 + sig, 130 for SIGINT, is what a shell reports, and is used only if raise
  // returns.
  const int sig = interrupted;
  std::signal(sig, SIG_DFL);
  std::raise(sig);
  return 128 + sig;
}

// What scan, update and verify are given.
struct WalkCommand {
  // The arguments that do not start with "--", plus everything after "--", in order; each command
  // checks how many it got.
  std::vector<const char*> operands;
  BrandingTexts texts;
  // Set by --no-empty-dirs and --cross-mounts.
  ScanOptions options;
  bool quiet = false;
  bool checksums = false;
  bool dry_run = false;
  bool rehash = false;
  bool force = false;
  // scan --add, and the library named by --library (empty: the usual one).
  bool add = false;
  std::string library;
};

// The option groups a command takes.
enum : unsigned { TEXT_OPTIONS = 1, WALK_OPTIONS = 2, UPDATE_OPTIONS = 4, LIBRARY_OPTIONS = 8 };

// Maps a text option's name to the field it sets. Any other name gives null, so parse_walk goes on
// to the other options.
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

// False for an option the command does not take or one without its text;
// the operands are the command's to count.
bool parse_walk(char** args, int n, unsigned groups, WalkCommand& c) {
  // After "--", every argument is an operand, even one that starts with "--".
  bool options_end = false;
  for (int i = 0; i < n; ++i) {
    const std::string arg = args[i];
    // A lone "-" or a "-x" counts as an operand; only a "--" prefix marks an option.
    if (options_end || arg.compare(0, 2, "--") != 0) {
      c.operands.push_back(args[i]);
      continue;
    }
    if (arg == "--") {
      options_end = true;
      continue;
    }
    // With '=', the value is everything after the first '=': --user=a=b sets the user to "a=b".
    const size_t eq = arg.find('=');
    const std::string name = arg.substr(0, eq);
    FXString* text = (groups & TEXT_OPTIONS) ? text_option(name, c.texts) : nullptr;
    const bool walk = (groups & WALK_OPTIONS) != 0;
    const bool update = (groups & UPDATE_OPTIONS) != 0;
    const bool library = (groups & LIBRARY_OPTIONS) != 0;
    // --library takes its value after '=' or from the next argument; if c.library is empty after
    // that, the parse fails.
    if (library && name == "--library") {
      if (eq != std::string::npos)
        c.library = arg.substr(eq + 1);
      else if (i + 1 < n)
        c.library = args[++i];
      if (c.library.empty()) return false;
    } else if (text) {
      // A text option with '=' may be set empty (--user=). Without '=', the next argument is taken
      // whatever it looks like, so --user --quiet sets the user to "--quiet".
      if (eq != std::string::npos)
        *text = arg.c_str() + eq + 1;
      else if (i + 1 < n)
        *text = args[++i];
      else
        return false;
    } else if (eq != std::string::npos) {
      // None of the remaining options takes a value, so an '=' on one of them, or on an unknown
      // name, is a usage error.
      return false;
    } else if (walk && name == "--no-empty-dirs") {
      c.options.keep_empty_dirs = false;
    } else if (walk && name == "--cross-mounts") {
      c.options.cross_mounts = true;
    } else if (walk && name == "--checksums") {
      c.checksums = true;
    } else if (library && name == "--add") {
      c.add = true;
    } else if (update && name == "--dry-run") {
      c.dry_run = true;
    } else if (update && name == "--rehash") {
      c.rehash = true;
    } else if (update && name == "--force") {
      c.force = true;
    } else if (name == "--quiet") {
      // --quiet is accepted whatever groups were asked for, which is how verify takes it with no
      // group enabled.
      c.quiet = true;
    } else {
      return false;
    }
  }
  // An empty operand, such as "" from the shell, is refused here as a usage error.
  for (const char* operand : c.operands)
    if (!*operand) return false;
  return true;
}

// The size text that CustomFXTreeItem::getSizeString makes for value, as a std::string.
std::string grouped(FXulong value) {
  FXString text;
  return CustomFXTreeItem::getSizeString(value, text).text();
}

// Applies cat_escape_append to text, so names with tabs or line feeds stay on one field and one
// line.
std::string escaped(const std::string& text) {
  std::string out;
  cat_escape_append(out, text.c_str());
  return out;
}

// The progress line on a terminal: rewritten in place, never wider than the
// terminal, control characters of names shown as "?".
class ProgressLine {
 public:
  // Shown only when wanted and when standard error is a terminal, so redirected output gets no
  // carriage returns or escape codes.
  explicit ProgressLine(bool wanted) : enabled(wanted && isatty(STDERR_FILENO)) {}
  // The destructor erases the line, so an early return leaves no half line on the terminal.
  ~ProgressLine() { clear(); }

  // The figures, then as much of the end of path as fits.
  void show(std::string line, const std::string& path) {
    if (!enabled) return;
    // One column less than the terminal is used, so the line never fills the last column.
    const size_t width = terminal_width() - 1;
    // When the figures alone fill the width, no path is shown.
    if (line.size() < width) {
      size_t room = width - line.size();
      // Keeps room minus 3 bytes of the path's end, to leave space for "...". With width 79,
      // figures of 40 bytes and a path of 100 bytes: room is 39 and from is 64, so "..." plus 36
      // bytes fills exactly 39.
      size_t from = path.size() > room ? path.size() - room + 3 : 0;
      // Not in the middle of a character.
      while (from < path.size() && (static_cast<unsigned char>(path[from]) & 0xC0) == 0x80) ++from;
      if (from) line += "...";
      for (size_t i = from; i < path.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        // Control bytes are replaced, so a name cannot move the cursor or change the terminal's
        // state.
        line += c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c);
      }
    }
    // \r goes back to the start of the line, and \033[K erases whatever a longer earlier line left
    // behind.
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
    // Falls back to 80 columns when standard error reports no window size, or a width of 20 or
    // less.
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 20) return ws.ws_col;
    return 80;
  }

  bool enabled;
  bool shown = false;
};

// The counters shared by the progress line and the summary line.
std::string walk_figures(const ScanCounts& counts) {
  return "directories " + grouped(counts.dirs) + ", files " + grouped(counts.files) + ", bytes " +
         grouped(counts.bytes);
}

// Shows a scan's progress on the line.
std::function<void(const CatScanProgress&)> progress_of_walk(ProgressLine& line) {
  // The lambda captures line by reference, so it must not outlive the ProgressLine. Each caller
  // keeps both in the same function.
  return [&line](const CatScanProgress& p) { line.show(walk_figures(p.counts) + "  ", p.path); };
}

// Polled by the walks; it becomes true as soon as on_interrupt has run.
bool stop_when_interrupted() { return interrupted != 0; }

// The entries a walk could not read, on standard error.
void report_problems(const ScanResult& result) {
  // Each path is escaped, so a name holding a line feed still gives one line per problem.
  for (const ScanProblem& p : result.problems)
    std::fputs(("vantis-cat: " + escaped(p.path) + ": " + p.reason() + "\n").c_str(), stderr);
}

// The summary line of a scan or update on standard output, unless quiet.
int write_summary(const WalkCommand& c, const std::string& dir, const ScanResult& result, std::string more) {
  // Quiet skips the summary and its output check altogether.
  if (c.quiet) return 0;
  std::string text = escaped(dir) + ": " + walk_figures(result.counts) + more;
  // Optional parts are added only when nonzero, e.g. "DIR: directories 3, files 10, bytes 512; not
  // read 1".
  if (!result.problems.empty()) text += "; not read " + grouped(result.problems.size());
  if (result.clamped_times) text += "; times clamped " + grouped(result.clamped_times);
  CatOutput out(STDOUT_FILENO);
  out.write(text);
  out.put('\n');
  return output_status(out);
}

int scan(FXApp& app, char** args, int n) {
  WalkCommand c;
  // scan takes the text, walk and library options, and exactly the operands DIR and OUT.
  if (!parse_walk(args, n, TEXT_OPTIONS | WALK_OPTIONS | LIBRARY_OPTIONS, c) || c.operands.size() != 2)
    return usage();
  CatScanRequest request;
  request.dir = c.operands[0];
  request.out = c.operands[1];
  request.texts = c.texts;
  request.options = c.options;
  request.checksums = c.checksums;
  // Handlers are installed only for the walk; argument parsing before it keeps the default
  // actions.
  catch_interrupts();
  ProgressLine line(!c.quiet);
  CatScanOutcome outcome = cat_scan(&app, request, progress_of_walk(line), stop_when_interrupted);
  // The progress line is erased before any message or summary is printed.
  line.clear();
  // An interrupt takes precedence over every other outcome, whether or not something was written.
  if (interrupted) return die_by_interrupt();
  const ScanResult& result = outcome.scan;
  // Before the walk started, the trouble lies with DIR; once it started, with writing OUT.
  if (!outcome.written)
    return failure(result.started ? request.out.text() : request.dir.c_str(), outcome.error);
  report_problems(result);
  // A failed summary write is status 1, even though the catalogue was written.
  if (write_summary(c, request.dir, result, std::string()) != 0) return EXIT_FAILED;
  // --add runs only after a successful write, and its failure makes the status 1.
  if (c.add && cat_library_add_one(c.library.c_str(), request.out.text(), c.quiet) != 0) return EXIT_FAILED;
  // Status 3 means OUT lacks the entries reported above as unreadable.
  return result.problems.empty() ? 0 : EXIT_PARTLY_READ;
}

// ---------------------------------------------------------- update, diff

// The question before an update of a folder on another file system: asked
// on a terminal, refused elsewhere unless forced.
bool confirm_other_file_system(const WalkCommand& c, const std::string& dir, const CatalogueSource& recorded,
                               const CatalogueSource& now) {
  // --force skips both the question and the message.
  if (c.force) return true;
  // A folder without a file-system UUID is reported as "none".
  const std::string now_uuid = now.fs_uuid.empty() ? "none" : now.fs_uuid.text();
  std::string text = "vantis-cat: " + escaped(dir) + " lies on the file system " + escaped(now_uuid) +
                     ", not on the recorded " + escaped(recorded.fs_uuid.text());
  // Asking needs a terminal to read the answer from and one to show the question on; otherwise the
  // update is refused with a hint.
  if (!isatty(STDIN_FILENO) || !isatty(STDERR_FILENO)) {
    std::fputs((text + "; --force updates it anyway\n").c_str(), stderr);
    return false;
  }
  std::fputs((text + ". Update anyway? [y/N] ").c_str(), stderr);
  std::fflush(stderr);
  char answer[16] = {};
  // Only an answer starting with y or Y agrees; end of input, an empty line or anything else
  // refuses.
  return std::fgets(answer, sizeof answer, stdin) && (answer[0] == 'y' || answer[0] == 'Y');
}

// Writes the changes as diff prints them; false when the output failed.
bool write_changes(CatOutput& out, const CatalogueDiff& diff, const ChangeWords& words = DIFF_WORDS) {
  // Each change is written as it is visited, and the callback returns whether the output still
  // works.
  diff.walk([&](const CatalogueDiff::Change& change, const std::string& path) {
    cat_write_change(out, diff, change, path, words);
    return !out.failed();
  });
  // The result reflects the output's state after the last change.
  return !out.failed();
}

int update(FXApp& app, char** args, int n) {
  WalkCommand c;
  // update takes the walk and update options but no text or library options, plus CATALOGUE and an
  // optional DIR.
  if (!parse_walk(args, n, WALK_OPTIONS | UPDATE_OPTIONS, c) || c.operands.empty() || c.operands.size() > 2)
    return usage();
  CatUpdateRequest request;
  request.catalogue = c.operands[0];
  if (c.operands.size() == 2) request.dir = c.operands[1];
  request.options = c.options;
  request.dry_run = c.dry_run;
  request.checksums = c.checksums;
  request.rehash = c.rehash;
  // cat_update calls this with the recorded and the present source, and its answer decides whether
  // the update goes on. now.path names the folder in the message.
  request.other_file_system = [&](const CatalogueSource& recorded, const CatalogueSource& now) {
    return confirm_other_file_system(c, now.path.text(), recorded, now);
  };
  catch_interrupts();
  ProgressLine line(!c.quiet);
  CatUpdateOutcome outcome = cat_update(&app, request, progress_of_walk(line), stop_when_interrupted);
  line.clear();
  if (interrupted) return die_by_interrupt();
  // A refused update is status 1 with no further message; the refusal was already shown, or the
  // user answered no.
  if (outcome.declined) return EXIT_FAILED;
  const ScanResult& result = outcome.scan.scan;
  if (!outcome.error.empty()) {
    // The folder is named when one was found and either its walk never started or the scan itself
    // reported no error; otherwise the catalogue is named.
    const bool folder_trouble = !outcome.dir.empty() && (!result.started || outcome.scan.error.empty());
    return failure(folder_trouble ? outcome.dir.c_str() : request.catalogue.text(), outcome.error);
  }
  report_problems(result);
  const CatalogueUpdate& u = *outcome.update;
  CatOutput out(STDOUT_FILENO);
  // A dry run prints the diff to standard output and its summary to standard error, and stops
  // before the vanished lines.
  if (c.dry_run) {
    write_changes(out, u.diff());
    std::fputs(("vantis-cat: " + cat_change_summary(u.diff().counts(), false) + "\n").c_str(), stderr);
    if (output_status(out) != 0) return EXIT_FAILED;
    return result.problems.empty() ? 0 : EXIT_PARTLY_READ;
  }
  // Each vanished line is "vanished", d or f, the escaped path and the escaped comment, separated
  // by tabs.
  for (const CatalogueUpdate::Vanished& v : u.vanished()) {
    out.write(std::string("vanished\t") + (v.dir ? 'd' : 'f') + '\t' + escaped(v.path) + '\t' +
              escaped(v.comment) + '\n');
  }
  // The vanished lines are flushed through their own output before write_summary opens another
  // one, so they come first on standard output.
  if (output_status(out) != 0) return EXIT_FAILED;
  std::string more = "; " + cat_change_summary(u.diff().counts(), false);
  if (!u.kept().empty()) more += "; kept as they were " + grouped(u.kept().size());
  if (!u.vanished().empty()) more += "; comments of vanished entries kept " + grouped(u.vanished().size());
  if (write_summary(c, outcome.dir, result, more) != 0) return EXIT_FAILED;
  return result.problems.empty() ? 0 : EXIT_PARTLY_READ;
}

// diff's exit statuses.
const int DIFF_SAME = 0;
const int DIFF_DIFFERENT = 1;
const int DIFF_TROUBLE = 2;

int diff(char** args, int n) {
  std::vector<const char*> files;
  bool user_data = false;
  bool options_end = false;
  // Only --user-data and "--" are options; any other argument starting with "--" is a usage error,
  // and exactly two files must remain.
  for (int i = 0; i < n; ++i) {
    if (!options_end && std::strcmp(args[i], "--user-data") == 0)
      user_data = true;
    else if (!options_end && std::strcmp(args[i], "--") == 0)
      options_end = true;
    else if (!options_end && std::strncmp(args[i], "--", 2) == 0)
      return usage();
    else
      files.push_back(args[i]);
  }
  if (files.size() != 2) return usage();
  // The two are read side by side.
  EntryTable old_table;
  EntryTable new_table;
  BrandingTexts old_texts;
  BrandingTexts new_texts;
  ReadFailure old_failure = ReadFailure::none;
  // The old catalogue is read on a second thread while this thread reads the new one; old_failure
  // is read only after join.
  std::thread old_reader([&] { old_failure = read_catalogue_table(files[0], old_table, old_texts); });
  const ReadFailure new_failure = read_catalogue_table(files[1], new_table, new_texts);
  old_reader.join();
  // Both reads finish before any failure is reported, and the old file's failure is reported
  // first.
  if (old_failure != ReadFailure::none) {
    failure(files[0], read_failure_message(old_failure));
    return DIFF_TROUBLE;
  }
  if (new_failure != ReadFailure::none) {
    failure(files[1], read_failure_message(new_failure));
    return DIFF_TROUBLE;
  }
  CatalogueDiff changes(old_table, new_table, user_data);
  CatOutput out(STDOUT_FILENO);
  write_changes(out, changes);
  // Trouble writing the output is status 2, which takes precedence over the result of the
  // comparison; the summary is printed only after the changes were written.
  if (output_status(out) != 0) return DIFF_TROUBLE;
  std::fputs(("vantis-cat: " + cat_change_summary(changes.counts(), user_data) + "\n").c_str(), stderr);
  return changes.equal() ? DIFF_SAME : DIFF_DIFFERENT;
}

// ----------------------------------------------------------------- verify

const ChangeWords VERIFY_WORDS = {"new", "missing", "changed", "moved", "corrupt"};

// The path in the catalogue of a problem's path on disk below dir.
std::string catalogue_path(const std::string& problem, const std::string& dir, const std::string& top) {
  // Trailing slashes of dir are dropped, but a lone "/" is kept. With dir "/data/", top "disc" and
  // problem "/data/a/b", the result is "disc/a/b".
  std::string root = dir;
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  // A problem path outside dir is returned unchanged.
  if (problem.compare(0, root.size(), root) != 0) return problem;
  std::string rest = problem.substr(root.size());
  if (!rest.empty() && rest[0] != '/') rest.insert(0, 1, '/');
  return top + rest;
}

int verify(FXApp& app, char** args, int n) {
  WalkCommand c;
  // verify enables no option group, so it accepts only --quiet and "--", plus CATALOGUE and an
  // optional DIR.
  if (!parse_walk(args, n, 0, c) || c.operands.empty() || c.operands.size() > 2) return usage();
  CatVerifyRequest request;
  request.catalogue = c.operands[0];
  if (c.operands.size() == 2) request.dir = c.operands[1];
  catch_interrupts();
  ProgressLine line(!c.quiet);
  CatVerifyOutcome outcome = cat_verify(
      &app, request,
      [&line](const CatScanProgress& p) {
        line.show("files " + grouped(p.counts.files) + ", read " + grouped(p.bytes_read) + " bytes  ", p.path);
      },
      stop_when_interrupted);
  line.clear();
  if (interrupted) return die_by_interrupt();
  if (!outcome.error.empty()) {
    // The blame is the reverse of update's: the folder is named only when one was found and its
    // walk never started.
    failure(outcome.dir.empty() || outcome.scan.scan.started ? request.catalogue.text() : outcome.dir.c_str(),
            outcome.error);
    return DIFF_TROUBLE;
  }
  const CatalogueDiff& diff = *outcome.diff;
  const EntryTable& recorded = *outcome.recorded;
  const EntryTable& found = *outcome.found;
  CatOutput out(STDOUT_FILENO);
  uint64_t corrupt = 0;
  diff.walk([&](const CatalogueDiff::Change& change, const std::string& path) {
    // Corrupt changes are counted while they are written, so the summary can take them out of the
    // changed count.
    if (cat_change_is_corrupt(change)) ++corrupt;
    cat_write_change(out, diff, change, path, VERIFY_WORDS);
    return !out.failed();
  });
  // Paths of the problems, in the catalogue's terms.
  uint32_t count = 0;
  // The found table's top entry gives the name under which disk paths become catalogue paths; an
  // empty table gives an empty name.
  const uint32_t* top = found.children(EntryTable::NONE, count);
  const std::string top_name = count ? found.name_str(top[0]) : std::string();
  for (const ScanProblem& p : outcome.scan.scan.problems) {
    const std::string path = catalogue_path(p.path, outcome.dir, top_name);
    uint32_t at = found.find_path(path);
    // The kind comes from the found entry, else from the recorded one; with neither, the line
    // shows a file.
    const bool dir = at != EntryTable::NONE ? found[at].dir
                                            : (at = recorded.find_path(path)) != EntryTable::NONE && recorded[at].dir;
    out.write(std::string("unreadable\t") + (dir ? 'd' : 'f') + '\t' + escaped(path) + '\t' + p.reason() + '\n');
  }
  if (output_status(out) != 0) return DIFF_TROUBLE;
  // What was read and matched, and what could not be compared.
  uint64_t verified = 0;
  uint64_t unchecked = 0;
  // Recorded entries that the verify kept as they were are neither verified nor counted as
  // unchecked.
  std::vector<bool> kept(recorded.size(), false);
  for (uint32_t k : outcome.kept) kept[k] = true;
  // Only recorded files with a counterpart in the found table count. A file is verified when both
  // checksums exist and are equal, and unchecked when the recorded one is missing.
  for (uint32_t o = 0; o < recorded.size(); ++o) {
    const uint32_t f = diff.new_of(o);
    if (recorded[o].dir || f == EntryTable::NONE || kept[o]) continue;
    if (!recorded.checksum(o))
      ++unchecked;
    else if (found.checksum(f) && std::memcmp(recorded.checksum(o), found.checksum(f), CHECKSUM_BYTES) == 0)
      ++verified;
  }
  const CatalogueDiff::Counts& counts = diff.counts();
  const uint64_t unreadable = outcome.scan.scan.problems.size();
  // The changed figure excludes the corrupt ones, which are part of the diff's changed count.
  std::fputs(("vantis-cat: verified " + std::to_string(verified) + ", corrupt " + std::to_string(corrupt) +
              ", changed " + std::to_string(counts.changed - corrupt) + ", missing " +
              std::to_string(counts.removed) + ", new " + std::to_string(counts.added) + ", moved " +
              std::to_string(counts.moved) + ", unreadable " + std::to_string(unreadable) +
              "; without checksum " + std::to_string(unchecked) + "\n")
                 .c_str(),
             stderr);
  // Unreadable entries alone make the result different, even when the diff is empty.
  return diff.equal() && unreadable == 0 ? DIFF_SAME : DIFF_DIFFERENT;
}

// -------------------------------------------------- treemap, stats, dupes

// Loads file into a new tree of holder (a window that is never created, as
// in the viewer's load); null after reporting a failure.
CustomFXTreeList* load_tree(FXApp& app, FXMainWindow& holder, const char* file, int& status) {
  // The tree is a child widget of holder and is destroyed with it; the caller never deletes it.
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
  // path is resolved from the top item by find_entry_by_path. An entry that is not a directory
  // fails just like a missing one.
  CustomFXTreeItem* item = path ? find_entry_by_path(tree.getFirstItem(), path) : tree.getFirstItem();
  if (item && as_dir(item->getData())) return item;
  status = failure(path ? path : file, getstring(271));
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
  // Without --dir, an empty catalogue leaves dir null. With --dir, the path is looked up even in
  // an empty catalogue, and reported when missing.
  if (request.dir || tree->getFirstItem()) dir = directory_of(*tree, request.file, request.dir, status);
  // Only a failure in directory_of sets status here.
  if (status) return status;
  TreemapPicture picture;
  picture.draw(dir, request.width, request.height);
  if (!save_png(picture.image(), request.out)) return failure(request.out, getstring(248));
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
    // With --dir, the count starts at the directory's first child, so it covers the entries below
    // it.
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
  // dupes has no options; any argument starting with "--" is a usage error.
  for (int i = 0; i < n; ++i)
    if (std::strncmp(args[i], "--", 2) == 0) return usage();
  FXMainWindow holder(&app, "vantis-cat");
  DuplicateFinder finder;
  std::vector<const char*> files;
  for (int i = 0; i < n; ++i) {
    int status = 0;
    // Each catalogue gets its own tree under the one holder. The first that fails to load ends the
    // command before any output.
    CustomFXTreeList* tree = load_tree(app, holder, args[i], status);
    if (!tree) return status;
    finder.add(tree->getFirstItem());
    // files keeps the names in the same order as the trees handed to finder.
    files.push_back(args[i]);
  }
  finder.find();
  CatOutput out(STDOUT_FILENO);
  cat_write_dupes(finder, files, out);
  return output_status(out);
}

// ------------------------------------------------------ import, export

int import_export(FXApp& app, char** args, int n) {
  WalkCommand command;
  // import takes the text options and --quiet, plus exactly EXPORT and OUT.
  if (!parse_walk(args, n, TEXT_OPTIONS, command) || command.operands.size() != 2) return usage();
  const BrandingTexts& texts = command.texts;
  const bool quiet = command.quiet;
  const std::string in = command.operands[0];
  const FXString out = command.operands[1];
  catch_interrupts();
  // The stop callback lets a long import end on a signal; interrupted is checked again right after
  // it returns.
  CatImportOutcome outcome = cat_import(&app, in, out, texts, [] { return interrupted != 0; });
  if (interrupted) return die_by_interrupt();
  // error_in_output decides whether OUT or the export is named in the message.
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
  // Only entries the export could not read give status 3; excluded entries do not.
  return c.unreadable ? EXIT_PARTLY_READ : 0;
}

int export_as(FXApp& app, char** args, int n) {
  const char* file = nullptr;
  const char* out = nullptr;
  bool have_format = false;
  ExportFormat format = ExportFormat::csv;
  for (int i = 0; i < n; ++i) {
    const std::string arg = args[i];
    // --format takes the next argument or the text after '='. An unknown format name is a usage
    // error at once.
    if (arg == "--format" && i + 1 < n) {
      if (!export_format_named(args[++i], format)) return usage();
      have_format = true;
    } else if (arg.compare(0, 9, "--format=") == 0) {
      if (!export_format_named(arg.substr(9), format)) return usage();
      have_format = true;
    } else if (arg == "-o" && i + 1 < n) {
      out = args[++i];
    } else if (arg.size() > 1 && arg[0] == '-') {
      // Any other argument starting with '-' is refused, but "-" alone is taken as the file.
      return usage();
    } else if (!file) {
      file = args[i];
    } else {
      return usage();
    }
  }
  // An explicit empty -o "" is a usage error, not a way to ask for standard output.
  if (!file || !have_format || (out && !*out)) return usage();

  // holder is deleted on return and takes the tree with it.
  std::unique_ptr<FXMainWindow> holder(new FXMainWindow(&app, "vantis-cat"));
  CustomFXTreeList* tree = new CustomFXTreeList(holder.get());
  BrandingTexts texts;
  FXString error;
  if (!cat_load(&app, file, *tree, texts, error)) return failure(file, error);
  // One timestamp is taken and passed to the whole export.
  const time_t now = std::time(nullptr);
  // With -o the export goes to the file; any failure is reported under OUT's name.
  if (out) return export_catalogue_file(*tree, texts, format, now, out) ? 0 : failure(out, getstring(55));
  CatOutput output(STDOUT_FILENO);
  export_catalogue(*tree, texts, format, now, output);
  return output_status(output);
}

// ------------------------------------------------------------ the others

int run(FXApp& app, const char* command, char** files, int nfiles) {
  // Commands with their own argument parsing are dispatched first; list, info, copy and find share
  // the load below.
  if (std::strcmp(command, "scan") == 0) return scan(app, files, nfiles);
  if (std::strcmp(command, "update") == 0) return update(app, files, nfiles);
  if (std::strcmp(command, "diff") == 0) return diff(files, nfiles);
  if (std::strcmp(command, "verify") == 0) return verify(app, files, nfiles);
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
    // cat_find_parse fills file, pattern and search. A bad pattern is reported with the pattern
    // itself where a file name would stand.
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
    // A failed save is reported under OUT's name.
    if (!cat_save(files[1], *tree, texts, error)) return failure(files[1], error);
    return 0;
  }
  CatOutput out(STDOUT_FILENO);
  // Only info uses the branding texts; list and find write from the tree alone.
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
    // The first letter tells the two commands apart, and both get the arguments after the
    // command's name.
    const int status = argv[1][0] == 's' ? cat_search(argc - 2, argv + 2) : cat_library(argc - 2, argv + 2);
    // CAT_USAGE from either command is turned into the usage text and status 2.
    return status == CAT_USAGE ? usage() : status;
  }

  FXApp app("dravel", "dravel");
  app.init(argc, argv, false);
  if (argc < 2) return usage();

  // Directory mark states are the identity of these icons.
  create_shared_icons(&app);
  // delete_shared_icons runs after run has returned, when every holder and its tree have been
  // destroyed.
  int status = run(app, argv[1], argv + 2, argc - 2);
  delete_shared_icons();
  return status;
}
