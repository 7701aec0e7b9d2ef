// Preloaded into vantis-cat by an end-to-end test (LD_PRELOAD): holds a scan
// at one directory until the test lets it go, so that the scan is still
// running while the test watches its progress line or interrupts it, however
// fast the machine walks the rest of the tree.
//
// SCAN_GATE_NAME  the name of the directory whose first opening is held
// SCAN_GATE_DIR   a directory of the test's: the gate creates "held" in it
//                 once it holds the scan, and lets it go when "open" appears
//
// Everything else passes through to the real openat().

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::atomic<bool> gate_passed{false};

void hold(const char* dir) {
  const std::string held = std::string(dir) + "/held";
  const std::string open_sign = std::string(dir) + "/open";
  const int fd = ::open(held.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd >= 0) ::close(fd);
  while (::access(open_sign.c_str(), F_OK) != 0) ::usleep(10000);
}

int pass_through(const char* symbol, int at, const char* name, int flags, mode_t mode) {
  using OpenAt = int (*)(int, const char*, int, ...);
  auto next = reinterpret_cast<OpenAt>(dlsym(RTLD_NEXT, symbol));
  return next(at, name, flags, mode);
}

int gated_openat(const char* symbol, int at, const char* name, int flags, mode_t mode) {
  const char* gate = std::getenv("SCAN_GATE_NAME");
  const char* dir = std::getenv("SCAN_GATE_DIR");
  if (gate && dir && std::strcmp(name, gate) == 0 && !gate_passed.exchange(true)) hold(dir);
  return pass_through(symbol, at, name, flags, mode);
}

mode_t mode_argument(int flags, va_list args) {
  return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? static_cast<mode_t>(va_arg(args, unsigned)) : 0;
}

}  // namespace

extern "C" int openat(int at, const char* name, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = mode_argument(flags, args);
  va_end(args);
  return gated_openat("openat", at, name, flags, mode);
}

extern "C" int openat64(int at, const char* name, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = mode_argument(flags, args);
  va_end(args);
  return gated_openat("openat64", at, name, flags, mode);
}
