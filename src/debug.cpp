#include "debug.h"

#include <atomic>

namespace {
std::atomic<bool> g_log_on{true};
}

void log_set_enabled(bool on) { g_log_on.store(on, std::memory_order_relaxed); }

bool log_enabled() { return g_log_on.load(std::memory_order_relaxed); }

std::string log_escape(const char* text) {
  std::string out;
  if (!text) return out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    if (*p < 0x20 || *p == 0x7f) {
      char buf[5];
      std::snprintf(buf, sizeof buf, "\\x%02x", *p);
      out += buf;
    } else if (*p == '\\') {
      out += "\\\\";
    } else {
      out += static_cast<char>(*p);
    }
  }
  return out;
}

// The four report lines always go out, even with the log switched off: an
// assertion is the last thing the process says.
void dbg_assert_fail(const char* func, const char* file, int line, const char* cond) {
  const char* dashes = "----------------------------------------";
  std::printf("L T%u %s() <%s> DBG_ASSERT: %s\n", 0u, func, file, dashes);
  std::printf("L T%u %s() <%s> DBG_ASSERT: assertion failed: %s\n", 0u, func, file, cond);
  std::printf("L T%u %s() <%s> DBG_ASSERT: File: %s, line: %d\n", 0u, func, file, file, line);
  std::printf("L T%u %s() <%s> DBG_ASSERT: %s\n", 0u, func, file, dashes);
  std::fflush(stdout);
  std::abort();
}
