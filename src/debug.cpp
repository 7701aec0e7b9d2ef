/*
 * Writes the log and the assertion reports to standard output. The switch is one atomic flag that
 * DBG_LOG reads with relaxed order; a log line is formatted into a stack buffer and written in one
 * call, and stdio streams the line when it does not fit. Escaping fills a fixed buffer first and
 * moves to a string only when the text is long.
 */
#include "debug.h"

#include <atomic>
#include <cstdarg>
#include <cstring>

namespace {
std::atomic<bool> g_log_on{true};

const char* const PREFIX = "L T%u %s() <%s> ";

// Appends the escaped form of one byte to out; returns the bytes written.
size_t escape_byte(unsigned char c, char* out) {
  // Control bytes and DEL take four characters, the most any byte takes, so the four-byte piece
  // buffers of the callers always hold one.
  if (c < 0x20 || c == 0x7f) {
    static const char hex[] = "0123456789abcdef";
    out[0] = '\\';
    out[1] = 'x';
    out[2] = hex[c >> 4];
    out[3] = hex[c & 15];
    return 4;
  }
  if (c == '\\') {
    out[0] = out[1] = '\\';
    return 2;
  }
  out[0] = static_cast<char>(c);
  return 1;
}
}  // namespace

void log_set_enabled(bool on) { g_log_on.store(on, std::memory_order_relaxed); }

bool log_enabled() { return g_log_on.load(std::memory_order_relaxed); }

void log_enable_from_environment() {
  const char* value = std::getenv("VANTIS_LOG");
  // Any value other than exactly "0", and no variable at all, leaves the log on.
  log_set_enabled(!(value && std::strcmp(value, "0") == 0));
}

void dbg_log_line(const char* func, const char* file, const char* format, ...) {
  char line[1024];
  int head = std::snprintf(line, sizeof line, PREFIX, 0u, func, file);
  va_list args;
  va_start(args, format);
  int body = head >= 0 && static_cast<size_t>(head) < sizeof line
                 ? std::vsnprintf(line + head, sizeof line - static_cast<size_t>(head), format, args)
                 : -1;
  va_end(args);
  // The + 1 keeps room for the newline, which takes the terminator's place: with head 20, a body
  // of 1002 needs 1023 bytes and fits, while 1003 falls back.
  if (body >= 0 && static_cast<size_t>(head + body) + 1 < sizeof line) {
    line[head + body] = '\n';
    std::fwrite(line, 1, static_cast<size_t>(head + body) + 1, stdout);
    return;
  }
  // A line too long for the buffer goes out in pieces.
  std::printf(PREFIX, 0u, func, file);
  // The first attempt used up args, so the list is started again.
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
  std::putchar('\n');
}

EscapedText::EscapedText(const char* text) {
  small[0] = '\0';
  if (!text) return;
  size_t used = 0;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  for (; *p; ++p) {
    char piece[4];
    size_t n = escape_byte(*p, piece);
    // One byte stays free for the terminator, and a piece that does not fit whole stops the loop
    // before any part of it is copied.
    if (used + n + 1 > sizeof small) break;
    std::memcpy(small + used, piece, n);
    used += n;
  }
  small[used] = '\0';
  if (!*p) return;
  // The text is too long from here on: big takes what was escaped so far and the rest, and c_str()
  // then returns big.
  big.assign(small, used);
  for (; *p; ++p) {
    char piece[4];
    big.append(piece, escape_byte(*p, piece));
  }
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
