/*
 * Writes catalogue documents and files for the library tests and runs programs as child processes.
 * fixture_xml turns a flat, depth-tagged entry list into nested directory and file elements with
 * base64 names and hexadecimal numbers; random_entries builds such a list from a seed through a
 * deterministic generator, so a seed always rebuilds the same tree. StartedProgram forks the child
 * with its outputs on pipes, and wait() drains both pipes before reaping it.
 */
#include "library_fixture.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>

#include "base64/cencode.h"

namespace {

// Advances state by a fixed constant and scrambles the result with xor-shifts and multiplications;
// the same starting state always yields the same sequence.
uint64_t next(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::string b64(const std::string& text) { return base64_encode_text(text.data(), text.size()); }

// No leading zeros or prefix: 42 gives "2A" with upper set and "2a" without.
std::string hex(uint64_t v, bool upper) {
  char buf[24];
  std::snprintf(buf, sizeof buf, upper ? "%llX" : "%llx", static_cast<unsigned long long>(v));
  return buf;
}

const char* const PIECES[] = {"IMG_", "img", "_44", "10", "foto", "Foto", "Šeimos", "šeimos", "ĄŽUOLAS", "ąžuolas",
                              "Ėglė", "ėglė", "ČIA", "čia", "ŪKIS", "ūkis", "Įėjimas", ".jpg", ".JPG", ".txt",
                              " ", "-", "x", "X", "ö", "report", "Report", "2011", "a", "b", "ab"};
const char* const ODD[] = {"\t", "\n", "\\", "\r", "%", "*", "?", "[", "("};

}  // namespace

// Entries must come in tree order, each no deeper than the number of directories open before it; a
// directory stays open until an entry of its depth or less arrives.
std::string fixture_xml(const std::vector<FixtureEntry>& entries, const std::string& disk, const std::string& user) {
  std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?><vantis><my><name>" + b64(user) + "</name><disk>" +
                    b64(disk) + "</disk><comments></comments><contact></contact></my><branding><caption></caption>"
                    "<statusline-bootup></statusline-bootup><welcome-msg></welcome-msg></branding><data>";
  int depth = 0;
  for (const FixtureEntry& e : entries) {
    // Example: at depth 2, an entry of depth 0 first closes two directories.
    while (depth > e.depth) {
      out += "</dir>";
      --depth;
    }
    if (e.dir) {
      out += "<dir name=\"" + b64(e.name) + "\"";
      if (!e.comment.empty()) out += " c=\"" + b64(e.comment) + "\"";
      // Zero sizes and empty comments are left out; directories and files use different attribute
      // names for both.
      if (e.size) out += " size=\"" + hex(e.size, true) + "\"";
      out += ">";
      ++depth;
    } else {
      out += "<file name=\"" + b64(e.name) + "\"";
      if (e.marked) out += " ch=\"t\"";
      if (e.size) out += " s=\"" + hex(e.size, true) + "\"";
      // Times are written as unsigned 32-bit values, so an mtime of -1 becomes "ffffffff".
      out += " at=\"" + hex(static_cast<uint32_t>(e.atime), false) + "\" mt=\"" +
             hex(static_cast<uint32_t>(e.mtime), false) + "\" ct=\"" + hex(static_cast<uint32_t>(e.ctime), false) +
             "\"";
      if (!e.comment.empty()) out += " cmm=\"" + b64(e.comment) + "\"";
      out += "/>";
    }
  }
  while (depth-- > 0) out += "</dir>";
  return out + "</data></vantis>";
}

std::vector<FixtureEntry> random_entries(uint64_t seed, size_t n) {
  // Seed 0 starts the generator at state 1; each seed gives its own fixed sequence.
  uint64_t r = seed * 7919 + 1;
  auto below = [&r](uint64_t k) { return next(r) % k; };
  std::vector<FixtureEntry> out;
  int depth = 0;
  while (out.size() < n) {
    FixtureEntry e;
    // Up or down the tree now and then; a directory opens a level.
    if (depth > 0 && below(6) == 0) depth -= static_cast<int>(1 + below(static_cast<uint64_t>(depth)));
    e.depth = depth;
    // Every top-level entry is a directory; deeper ones are directories one time in seven.
    e.dir = depth == 0 || below(7) == 0;
    // One to four pieces, since the loop runs pieces + 1 times.
    const size_t pieces = below(4);
    for (size_t i = 0; i <= pieces; ++i) e.name += PIECES[below(sizeof PIECES / sizeof PIECES[0])];
    if (below(40) == 0) e.name += ODD[below(sizeof ODD / sizeof ODD[0])];
    if (below(15) == 0) e.comment = std::string("pastaba ") + PIECES[below(sizeof PIECES / sizeof PIECES[0])];
    // One size in five is zero; of the rest, one in four lies just above 2^40, past 32 bits, and
    // the others below 5,000,000.
    e.size = below(5) == 0 ? 0 : below(4) == 0 ? (1ull << 40) + below(1000) : below(5000000);
    // One mtime in five is negative, down to -99999.
    e.mtime = static_cast<int32_t>(below(5) == 0 ? -static_cast<int64_t>(below(100000)) : below(1500000000));
    e.ctime = static_cast<int32_t>(below(1500000000));
    e.atime = static_cast<int32_t>(below(1500000000));
    e.marked = below(3) == 0;
    out.push_back(e);
    // The next entry lands inside this directory unless it climbs first, which leaves the
    // directory empty.
    if (e.dir) ++depth;
  }
  return out;
}

bool write_file(const std::string& path, const std::string& bytes, bool gzip) {
  if (gzip) {
    // "wb6" opens for writing at compression level 6.
    gzFile f = gzopen(path.c_str(), "wb6");
    if (!f) return false;
    // Empty input skips gzwrite, whose zero result would otherwise read as failure.
    const bool ok = bytes.empty() || gzwrite(f, bytes.data(), static_cast<unsigned>(bytes.size())) > 0;
    // gzclose writes the compressed tail, so its result counts too.
    return gzclose(f) == Z_OK && ok;
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

TempDir::TempDir() {
  // mkdtemp replaces the XXXXXX in place; on failure dir stays empty and path() returns "".
  char name[] = "/tmp/vantis-library-test-XXXXXX";
  if (mkdtemp(name)) dir = name;
}

TempDir::~TempDir() {
  // An empty dir means mkdtemp failed, so there is nothing to remove.
  if (dir.empty()) return;
  // rm cannot be fooled by the odd names the tests make.
  run_program({"rm", "-rf", "--", dir});
}

namespace {

// Starts argv with standard input empty and its outputs on two pipes.
pid_t start(const std::vector<std::string>& argv, int& out_fd, int& err_fd) {
  int out[2], err[2];
  if (pipe(out) != 0) return -1;
  if (pipe(err) != 0) {
    close(out[0]);
    close(out[1]);
    return -1;
  }
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDONLY);
    // The child reads from /dev/null and writes to the two pipes' write ends.
    dup2(null, 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // Reached only when exec fails: status 127 tells the caller, and _exit skips the parent's exit
    // handlers in the child.
    _exit(127);
  }
  // The parent closes its write ends so reads reach end of file once the child closes its own.
  close(out[1]);
  close(err[1]);
  out_fd = out[0];
  err_fd = err[0];
  return pid;
}

// Reads both pipes to their ends, together: a child that fills one while the
// other is read would wait for ever.
void drain(int out_fd, int err_fd, ProgramRun& run) {
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  std::string* sinks[2] = {&run.out, &run.err};
  int open_pipes = 2;
  char buffer[65536];
  // Blocks until a pipe is readable or hangs up; ends once both are closed.
  while (open_pipes > 0 && poll(fds, 2, -1) > 0) {
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_pipes;
      }
    }
  }
}

}  // namespace

ProgramRun run_program(const std::vector<std::string>& argv) {
  StartedProgram program(argv);
  return program.wait();
}

StartedProgram::StartedProgram(const std::vector<std::string>& argv) { pid = start(argv, out, err); }

StartedProgram::~StartedProgram() {
  // Waiting here drains the pipes and reaps the child, so none is left unreaped.
  if (pid > 0 && !reaped) wait();
}

bool StartedProgram::running() {
  if (pid <= 0 || reaped) return false;
  // WNOHANG returns at once; reaped makes wait() skip a second waitpid on a child already
  // collected.
  if (waitpid(pid, &status, WNOHANG) == pid) reaped = true;
  return !reaped;
}

ProgramRun StartedProgram::wait() {
  ProgramRun run;
  // pid is -1 when a pipe or the fork failed; the result then has status -1 and no output.
  if (pid <= 0) return run;
  drain(out, err, run);
  // drain has closed both descriptors.
  out = err = -1;
  if (!reaped) waitpid(pid, &status, 0);
  reaped = true;
  // A child killed by a signal gives -1; one whose exec failed gives 127.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// VANTIS_BINARY_DIR comes from the build.
std::string vantis_cat() { return std::string(VANTIS_BINARY_DIR) + "/vantis-cat"; }
