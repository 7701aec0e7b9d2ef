#ifndef VANTIS_DEBUG_H
#define VANTIS_DEBUG_H

#include <cstdio>
#include <cstdlib>
#include <string>

// The running log on standard output. Each line is the prefix
// "L T0 <function>() <source path> ", the message and a newline, written as
// three separate stdio calls. Programs whose standard output carries their
// own data (vantis-cat) switch the log off.
void log_set_enabled(bool on);
bool log_enabled();

// The text with control characters written as \xNN and backslashes doubled,
// so that text taken from a file cannot send terminal escape sequences.
std::string log_escape(const char* text);

[[noreturn]] void dbg_assert_fail(const char* func, const char* file, int line, const char* cond);

#define DBG_LOG(...)                                                \
  do {                                                              \
    if (log_enabled()) {                                            \
      std::printf("L T%u %s() <%s> ", 0u, __func__, __FILE__);      \
      std::printf(__VA_ARGS__);                                     \
      std::putchar('\n');                                           \
    }                                                               \
  } while (0)

#define DBG_ASSERT(cond)                                            \
  do {                                                              \
    if (!(cond)) dbg_assert_fail(__func__, __FILE__, __LINE__, "(" #cond ")"); \
  } while (0)

#endif
