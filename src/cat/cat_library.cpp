/*
 * Runs the library and search commands without a toolkit application. Words are parsed by hand or
 * through cat_parse_criteria, the library file is located and a Library is opened. Its reports
 * become lines on standard output, problems on standard error, and an exit status. A LibraryError
 * from any library call ends the command with status 1 after naming the library file. ProgressLine
 * and SearchLines are the callbacks the Library drives while indexing and searching.
 */
#include "cat/cat_library.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "cat/CatOutput.h"
#include "cat/list_line.h"
#include "cat/search_options.h"
#include "catalogue/EntryMatcher.h"
#include "i18n/i18n.h"
#include "library/Library.h"
#include "library/LibraryError.h"
#include "library/library_files.h"

namespace {

// Status 1: the command or a named path failed; 3: it ran but some catalogues had problems.
const int EXIT_FAILED = 1;
const int EXIT_PARTLY = 3;

void complain(const std::string& subject, const std::string& message) {
  // The subject is escaped and the message is not; the line is built whole so it goes out in one
  // fputs.
  std::string line = "vantis-cat: ";
  cat_escape_append(line, subject.c_str());
  line += ": ";
  line += message;
  line += '\n';
  std::fputs(line.c_str(), stderr);
}

int output_status(CatOutput& out) {
  // A closed pipe counts as success, so piping into a reader that quits early is not reported as
  // an error.
  if (out.flush() || out.error() == EPIPE) return 0;
  std::fprintf(stderr, "vantis-cat: standard output: %s\n", std::strerror(out.error()));
  return EXIT_FAILED;
}

// The library file: the one named, else the usual one. Empty (after saying
// so) when there is none to use.
std::string library_file(const char* named) {
  const std::string file = named ? named : default_library_file();
  // The message names the variables default_library_file is expected to consult; the caller exits
  // with 1 on the empty result.
  if (file.empty()) complain("library", "HOME, XDG_DATA_HOME and VANTIS_LIBRARY are not set; name one with --library");
  return file;
}

// A time in UTC as 2024-03-05T10:20:30Z.
std::string utc_text(int64_t seconds) {
  const time_t t = static_cast<time_t>(seconds);
  std::tm tm{};
  // An unrepresentable time gives an empty field; for example, 0 gives 1970-01-01T00:00:00Z.
  if (!gmtime_r(&t, &tm)) return std::string();
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

// The progress line on a terminal: the catalogue being read, rewritten in
// place, never wider than the terminal.
class ProgressLine : public LibraryProgress {
 public:
  // Enabled only when wanted and standard error is a terminal, so redirected output never receives
  // the escape sequences.
  explicit ProgressLine(bool wanted) : enabled(wanted && isatty(STDERR_FILENO)) {}
  // Clears on destruction so the progress text does not stay in front of later messages.
  ~ProgressLine() override { clear(); }

  void reading(size_t done, size_t total, const std::string& path) override {
    if (!enabled) return;
    if (path.empty()) {
      clear();
      return;
    }
    // done counts from zero: done 0 of total 5 shows "1/5  ".
    std::string line = std::to_string(done + 1) + "/" + std::to_string(total) + "  ";
    std::string shown;
    // Control bytes become '?', so a file name cannot emit terminal control sequences.
    for (unsigned char c : path) shown += c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c);
    const size_t width = 79;
    if (line.size() + shown.size() > width) {
      // Keeps the tail behind "...": with the 5-byte prefix "1/5  ", the last 79 - 5 - 3 = 71
      // bytes remain.
      size_t from = shown.size() - (width - line.size() - 3);
      while (from < shown.size() && (static_cast<unsigned char>(shown[from]) & 0xC0) == 0x80) ++from;
      shown = "..." + shown.substr(from);
    }
    // \r returns to column 0 and \033[K erases what is left of a longer previous line.
    std::fprintf(stderr, "\r%s%s\033[K", line.c_str(), shown.c_str());
    std::fflush(stderr);
    visible = true;
  }

 private:
  void clear() {
    if (!visible) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    visible = false;
  }

  bool enabled;
  bool visible = false;
};

// The summary line of an operation that indexes.
std::string indexing_summary(const LibraryReport& r) {
  return "indexed " + std::to_string(r.indexed) + ", unchanged " + std::to_string(r.unchanged) + ", missing " +
         std::to_string(r.missing) + ", failed " + std::to_string(r.failed);
}

// The report's problems on standard error, the summary on standard output
// unless quiet; the exit status.
int finish(const LibraryReport& report, const std::string& text, bool quiet) {
  // Every problem is printed, even when quiet; quiet drops only the summary.
  for (const LibraryReport::Problem& p : report.bad_paths) complain(p.path, p.message);
  for (const LibraryReport::Problem& p : report.problems) complain(p.path, p.message);
  if (!quiet) {
    CatOutput out(STDOUT_FILENO);
    out.write(text);
    out.put('\n');
    // A failed write of the summary gives 1 even for a clean report.
    if (output_status(out) != 0) return EXIT_FAILED;
  }
  // Unreadable paths (1) take precedence over indexing problems (3).
  if (!report.bad_paths.empty()) return EXIT_FAILED;
  return report.problems.empty() ? 0 : EXIT_PARTLY;
}

// One line per catalogue: state, entries, bytes, free bytes, scan time, indexed time, then the
// escaped disk, user, path and error; an unknown field stays empty but keeps its tab.
void write_list(Library& library, CatOutput& out) {
  std::string line;
  for (const LibraryCatalogue& c : library.catalogues()) {
    line = state_word(c.state);
    line += '\t' + std::to_string(c.entries()) + '\t' + std::to_string(c.bytes) + '\t';
    if (c.source.known && c.source.space_known) line += std::to_string(c.source.free_bytes);
    line += '\t';
    if (c.source.known) line += utc_text(c.source.scan_time);
    line += '\t';
    // Zero means never indexed and leaves the field empty.
    if (c.indexed_at) line += utc_text(c.indexed_at);
    line += '\t';
    cat_escape_append(line, c.disk.c_str(), c.disk.size());
    line += '\t';
    cat_escape_append(line, c.user.c_str(), c.user.size());
    line += '\t';
    cat_escape_append(line, c.path.c_str(), c.path.size());
    line += '\t';
    cat_escape_append(line, c.error.c_str(), c.error.size());
    line += '\n';
    out.write(line);
  }
}

// Prints each entry found: the catalogue's path, a tab, list's line; stops
// after limit lines.
class SearchLines : public LibraryHits {
 public:
  // limit is UINT64_MAX when --limit is not given.
  SearchLines(CatOutput& out, uint64_t limit) : out(out), left(limit) {}

  bool found(const LibraryHit& hit) override {
    // Prints nothing and returns false once the limit is used up or output has failed.
    if (left == 0 || out.failed()) return false;
    // The escaped catalogue path is rebuilt only when the catalogue changes; resetting dir_path
    // forces the directory to be redone too.
    if (hit.catalogue != catalogue) {
      catalogue = hit.catalogue;
      prefix.clear();
      cat_escape_append(prefix, catalogue->path.c_str(), catalogue->path.size());
      prefix += '\t';
      dir_path = nullptr;
    }
    // The pointer alone is not enough, since the same string may hold a new directory; dir_text
    // keeps the copy compared against. Directory "a/b" gives "a/b/", and the top level "" gives no
    // prefix.
    if (hit.dir_path != dir_path || *hit.dir_path != dir_text) {
      dir_path = hit.dir_path;
      dir_text = *hit.dir_path;
      escaped_dir.clear();
      cat_escape_append(escaped_dir, dir_text.data(), dir_text.size());
      if (!escaped_dir.empty()) escaped_dir += '/';
    }
    path = escaped_dir;
    cat_escape_append(path, hit.name, hit.name_len);
    // Copied so ListedEntry gets a NUL-terminated comment from the hit's pointer and length.
    comment.assign(hit.comment, hit.comment_len);
    ListedEntry e;
    e.is_dir = hit.is_dir;
    e.mark = hit.mark;
    e.size = hit.size;
    e.mtime = hit.mtime;
    e.ctime = hit.ctime;
    e.atime = hit.atime;
    e.path = path.data();
    e.path_len = path.size();
    e.comment = comment.c_str();
    // The catalogue prefix goes first, and the entry line completes it.
    out.write(prefix);
    cat_write_entry_line(out, e, scratch);
    --left;
    return true;
  }

 private:
  CatOutput& out;
  uint64_t left;
  const LibraryCatalogue* catalogue = nullptr;
  const std::string* dir_path = nullptr;
  std::string dir_text, escaped_dir, prefix, path, comment, scratch;
};

bool parse_count(const char* text, uint64_t& n) {
  // Needs at least one digit; signs and spaces are rejected, and "0" is accepted, so it prints
  // nothing.
  if (!text || *text < '0' || *text > '9') return false;
  n = 0;
  for (; *text; ++text) {
    // The check runs before multiplying so n*10+9 can never wrap; it also rejects UINT64_MAX
    // itself, whose last step starts from 1844674407370955161.
    if (*text < '0' || *text > '9' || n > (UINT64_MAX - 9) / 10) return false;
    n = n * 10 + static_cast<uint64_t>(*text - '0');
  }
  return true;
}

}  // namespace

int cat_search(int argc, char** argv) {
  const char* pattern = nullptr;
  const char* named = nullptr;
  std::vector<std::string> only;
  uint64_t limit = UINT64_MAX;
  SearchCriteria criteria;
  // Returns 1 when it takes a word, -1 for a missing or bad value, and 0 for any other word.
  const CatExtraOptions extra = [&](int n, char** words, int& i) {
    size_t length = 0;
    const char* word = words[i];
    if (cat_is_option(word, "--catalogue", length)) {
      const char* value = cat_option_value(n, words, i, length);
      if (!value || !*value) return -1;
      // Repeatable: each --catalogue adds one path, and an empty one is a usage error.
      only.push_back(value);
      return 1;
    }
    if (cat_is_option(word, "--limit", length)) return parse_count(cat_option_value(n, words, i, length), limit) ? 1 : -1;
    if (cat_is_option(word, "--library", length)) {
      // A later --library replaces an earlier one.
      named = cat_option_value(n, words, i, length);
      return named && *named ? 1 : -1;
    }
    return 0;
  };
  switch (cat_parse_criteria(argc, argv, &pattern, 1, 0, criteria, extra)) {
    case CatFindParse::OK: break;
    case CatFindParse::USAGE: return CAT_USAGE;
    case CatFindParse::BAD_PATTERN: complain(pattern, getstring(101)); return EXIT_FAILED;
  }
  EntryMatcher matcher;
  // The criteria parsed, the matcher may still reject the pattern.
  if (!matcher.prepare(criteria)) {
    complain(pattern, getstring(101));
    return EXIT_FAILED;
  }
  const std::string file = library_file(named);
  if (file.empty()) return EXIT_FAILED;
  Library library(file);
  if (!library.exists()) {
    FXString text;
    text.format(getstring(359), file.c_str());
    std::fprintf(stderr, "vantis-cat: %s\n", text.text());
    // A library that does not exist yet is reported but not a failure: there is simply nothing to
    // search.
    return 0;
  }
  LibraryQuery query;
  query.matcher = &matcher;
  std::vector<std::string> unknown;
  CatOutput out(STDOUT_FILENO);
  SearchLines lines(out, limit);
  try {
    library.search(query, lines, only, &unknown);
  } catch (const LibraryError& e) {
    // Lines already found are flushed before the message, in the order they were made.
    out.flush();
    complain(file, e.what());
    return EXIT_FAILED;
  }
  const int status = output_status(out);
  for (const std::string& p : unknown) complain(p, getstring(358));
  // Every path in unknown is named, and any of them turns the status into 1 even after clean
  // output.
  return unknown.empty() ? status : EXIT_FAILED;
}

int cat_library(int argc, char** argv) {
  // No subcommand word.
  if (argc < 1) return CAT_USAGE;
  const std::string command = argv[0];
  const char* named = nullptr;
  bool quiet = false;
  std::vector<std::string> paths;
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const char* word = argv[i];
    size_t length = 0;
    // Words without a leading "--", and every word after "--", are paths; "-x" counts as a path.
    if (options_ended || std::strncmp(word, "--", 2) != 0) {
      paths.push_back(word);
    } else if (std::strcmp(word, "--") == 0) {
      options_ended = true;
    } else if (std::strcmp(word, "--quiet") == 0) {
      quiet = true;
    } else if (cat_is_option(word, "--library", length)) {
      named = cat_option_value(argc, argv, i, length);
      if (!named || !*named) return CAT_USAGE;
    } else {
      return CAT_USAGE;
    }
  }
  const bool takes_paths = command == "add" || command == "remove";
  const bool known = takes_paths || command == "list" || command == "refresh" || command == "rebuild";
  // takes_paths == paths.empty() rejects both add or remove without paths and list, refresh or
  // rebuild with them: "list foo" gives false == false. --quiet is refused for list and remove.
  if (!known || takes_paths == paths.empty() || (quiet && (command == "list" || command == "remove")))
    return CAT_USAGE;

  const std::string file = library_file(named);
  if (file.empty()) return EXIT_FAILED;
  Library library(file);
  // Built even with --quiet, but then disabled.
  ProgressLine progress(!quiet);
  try {
    if (command == "add") {
      const LibraryReport r = library.add(paths, &progress);
      return finish(r, "added " + std::to_string(r.added) + ", " + indexing_summary(r), quiet);
    }
    if (command == "remove") {
      const LibraryReport r = library.remove(paths);
      // quiet is always false here, since the usage check refused it for remove.
      return finish(r, "removed " + std::to_string(r.removed), false);
    }
    if (command == "refresh") {
      const LibraryReport r = library.refresh(&progress);
      return finish(r, indexing_summary(r), quiet);
    }
    if (command == "rebuild") {
      std::string kept;
      const LibraryReport r = library.rebuild(&progress, &kept);
      // A non-empty kept is reported against the library file before the summary.
      if (!kept.empty()) {
        FXString text;
        text.format(getstring(360), kept.c_str());
        complain(file, text.text());
      }
      return finish(r, indexing_summary(r), quiet);
    }
    // Only list is left at this point.
    CatOutput out(STDOUT_FILENO);
    write_list(library, out);
    return output_status(out);
  } catch (const LibraryError& e) {
    complain(file, e.what());
    return EXIT_FAILED;
  }
}

int cat_library_add_one(const char* named, const char* path, bool quiet) {
  // An empty name is taken as none, where --library refuses an empty value.
  const std::string file = library_file(named && *named ? named : nullptr);
  if (file.empty()) return EXIT_FAILED;
  Library library(file);
  try {
    // Indexes without a progress line.
    const LibraryReport r = library.add({path});
    return finish(r, "added " + std::to_string(r.added) + ", " + indexing_summary(r), quiet);
  } catch (const LibraryError& e) {
    complain(file, e.what());
    return EXIT_FAILED;
  }
}
