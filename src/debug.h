#ifndef VANTIS_DEBUG_H
#define VANTIS_DEBUG_H

#include <cstdio>
#include <cstdlib>
#include <string>

// The running log on standard output. Each line is the prefix
// "L T0 <function>() <source path> ", the message and a newline. Programs
// whose standard output carries their own data (vantis-cat) switch the log off.
void log_set_enabled(bool on);
bool log_enabled();
// The viewer's log is on unless the environment variable VANTIS_LOG is "0":
// a desktop session sends standard output to the system journal, where a
// large load would write millions of lines.
void log_enable_from_environment();

// Writes one log line. A load logs a line per catalogue entry, so the line is
// formatted in place and handed to stdio in one call.
void dbg_log_line(const char* func, const char* file, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// A text with control characters written as \xNN and backslashes doubled, so
// that text taken from a file cannot send terminal escape sequences. Short
// texts are escaped without touching the heap.
class EscapedText {
 public:
  explicit EscapedText(const char* text);
  EscapedText(const EscapedText&) = delete;
  EscapedText& operator=(const EscapedText&) = delete;
  const char* c_str() const { return big.empty() ? small : big.c_str(); }
  operator std::string() const { return c_str(); }

 private:
  char small[256];
  std::string big;
};

inline EscapedText log_escape(const char* text) { return EscapedText(text); }

[[noreturn]] void dbg_assert_fail(const char* func, const char* file, int line, const char* cond);

#define DBG_LOG(...)                                                \
  do {                                                              \
    if (log_enabled()) dbg_log_line(__func__, __FILE__, __VA_ARGS__); \
  } while (0)

#define DBG_ASSERT(cond)                                            \
  do {                                                              \
    if (!(cond)) dbg_assert_fail(__func__, __FILE__, __LINE__, "(" #cond ")"); \
  } while (0)

#endif
