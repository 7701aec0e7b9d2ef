#ifndef VANTIS_TESTS_LIBRARY_FIXTURE_H
#define VANTIS_TESTS_LIBRARY_FIXTURE_H

// Catalogue files for the library's tests, written in the catalogue format
// from a list of entries, small ones by hand and larger ones generated from
// a seed; and the programs run as a user runs them.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

struct FixtureEntry {
  // 0 at the top level; a directory's contents follow it one level deeper.
  int depth = 0;
  bool dir = false;
  std::string name;
  std::string comment;
  uint64_t size = 0;
  int32_t mtime = 0, ctime = 0, atime = 0;
  bool marked = false;
};

// The catalogue document of entries, with the disk and owner texts.
std::string fixture_xml(const std::vector<FixtureEntry>& entries, const std::string& disk = "Diskas",
                        const std::string& user = "Ona");

// A tree of about n entries from seed: names from pieces that mix letter
// case, Lithuanian capitals and small letters, digits, dots, blanks, and now
// and then a tab, a line feed or a backslash; comments, marks, empty
// directories, sizes and times of every kind.
std::vector<FixtureEntry> random_entries(uint64_t seed, size_t n);

// Writes bytes to path, gzip-compressed when gzip is set; false on failure.
bool write_file(const std::string& path, const std::string& bytes, bool gzip = false);

// A fresh directory below the system's temporary directory, removed with
// everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return dir; }
  std::string operator/(const std::string& name) const { return dir + "/" + name; }

 private:
  std::string dir;
};

struct ProgramRun {
  int status = -1;  // the exit status, or -1 when it did not exit normally
  std::string out, err;
};

// Runs the program with the arguments (no shell), standard input empty,
// and collects what it printed.
ProgramRun run_program(const std::vector<std::string>& argv);

// A program started without waiting for it; wait() collects it.
class StartedProgram {
 public:
  explicit StartedProgram(const std::vector<std::string>& argv);
  ~StartedProgram();
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;
  // Whether it has not ended yet.
  bool running();
  ProgramRun wait();

 private:
  pid_t pid = -1;
  int out = -1, err = -1;
  bool reaped = false;
  int status = 0;
};

// The build's vantis-cat.
std::string vantis_cat();

#endif
