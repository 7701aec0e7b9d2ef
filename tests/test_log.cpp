/*
 * Tests the debug log: the prefix each DBG_LOG line carries, long lines, the on/off switch,
 * log_escape and what DBG_ASSERT writes. Output is captured from stdout.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "debug.h"

namespace {

// Runs emit with stdout captured and returns what it wrote; the flush moves text still held in the
// stdio buffer into the capture before it is read.
std::string log_of(void (*emit)()) {
  testing::internal::CaptureStdout();
  emit();
  std::fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

void named_logger() { DBG_LOG("value %d and %s", 42, "text"); }

}  // namespace

TEST(Log, LineHasThreadFunctionAndSourcePrefix) {
  EXPECT_EQ(log_of(named_logger), "L T0 named_logger() <tests/test_log.cpp> value 42 and text\n");
}

TEST(Log, LongLinesAreWrittenWhole) {
  // Expects the 5000-character argument to come out in full; the function named is TestBody
  // because gtest runs each TEST body inside that method.
  std::string text(5000, 'x');
  testing::internal::CaptureStdout();
  DBG_LOG("%s|%d", text.c_str(), 7);
  std::fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "L T0 TestBody() <tests/test_log.cpp> " + text + "|7\n");
}

TEST(Log, SwitchedOffWritesNothing) {
  // Logging is switched back on before the check, so later tests in the same process log normally
  // whatever the result.
  log_set_enabled(false);
  std::string out = log_of(named_logger);
  log_set_enabled(true);
  EXPECT_EQ(out, "");
}

TEST(Log, EscapeNeutralisesControlCharacters) {
  EXPECT_STREQ(log_escape("a\x1b[2Jb").c_str(), "a\\x1b[2Jb");
  // Control bytes become a lowercase \xNN escape, e.g. tab (0x09) becomes "\x09", and a backslash
  // is doubled. Bytes of UTF-8 letters pass through unchanged, and null gives an empty string.
  EXPECT_STREQ(log_escape("tab\there\nnl\\").c_str(), "tab\\x09here\\x0anl\\\\");
  EXPECT_STREQ(log_escape("Žalgiris ąčę").c_str(), "Žalgiris ąčę");
  EXPECT_STREQ(log_escape(nullptr).c_str(), "");
  // Past the inline buffer the text goes on, escaped the same way.
  std::string lng(300, 'a');
  lng += "\x01";
  EXPECT_EQ(std::string(log_escape(lng.c_str())), std::string(300, 'a') + "\\x01");
  // Each of the 100 control bytes grows to four characters, so the output is 400 characters long.
  std::string ctl(100, '\x02');
  std::string want;
  for (int i = 0; i < 100; ++i) want += "\\x02";
  EXPECT_EQ(std::string(log_escape(ctl.c_str())), want);
}

void failing_assertion() {
  // The death-test child sends stdout to stderr, since EXPECT_DEATH matches its pattern against
  // stderr while DBG_LOG writes to stdout.
  dup2(STDERR_FILENO, STDOUT_FILENO);
  int f = 0;
  DBG_ASSERT(f);
}

TEST(LogDeathTest, FailedAssertionWritesFourLinesAndStops) {
  // This is a regular expression: -{40} is a run of forty dashes, parentheses are escaped, and any
  // line number matches.
  const char* expected =
      "L T0 failing_assertion\\(\\) <tests/test_log.cpp> DBG_ASSERT: -{40}\n"
      "L T0 failing_assertion\\(\\) <tests/test_log.cpp> DBG_ASSERT: assertion failed: \\(f\\)\n"
      "L T0 failing_assertion\\(\\) <tests/test_log.cpp> DBG_ASSERT: File: tests/test_log.cpp, line: [0-9]+\n"
      "L T0 failing_assertion\\(\\) <tests/test_log.cpp> DBG_ASSERT: -{40}\n";
  EXPECT_DEATH(failing_assertion(), expected);
}

TEST(Log, PassingAssertionIsSilent) {
  EXPECT_EQ(log_of([] { DBG_ASSERT(1 + 1 == 2); }), "");
}
