/*
 * Checks that system error numbers map to their own message strings, with a catch-all for the
 * rest, that a reason goes on its own line after the path, and that a catalogue save which cannot
 * open reports its errno in those same words.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "catalogue/CatalogueSave.h"
#include "error_reason.h"
#include "i18n/i18n.h"

TEST(ErrorReason, SystemErrorsGetTheirOwnWords) {
  const struct {
    int err;
    int string;
  } cases[] = {
      {ENOENT, 394}, {EACCES, 395},       {EPERM, 395},  {ENOSPC, 396},
      {EDQUOT, 396}, {EROFS, 397},        {EFBIG, 398},  {EISDIR, 399},
      {ENOTDIR, 400}, {EIO, 401},         {ENAMETOOLONG, 402}, {ELOOP, 402},
      {EMFILE, 403}, {0x7fff, 403},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(error_reason_string(c.err), c.string) << c.err;
    // The catch-all string is a format filled in with strerror, so its text cannot equal the bare
    // string; it is compared in full after the loop, and 0x7fff stands for any number that has no
    // entry of its own.
    if (c.string != 403) {
      EXPECT_STREQ(error_reason(c.err).text(), getstring(c.string)) << c.err;
    }
  }
  // The catch-all names the system's own text, so nothing is lost.
  EXPECT_EQ(error_reason(EMFILE), FXString().format(getstring(403), std::strerror(EMFILE)));
}

TEST(ErrorReason, ReasonGoesOnItsOwnLineAfterThePath) {
  EXPECT_EQ(with_reason("Klaida.", "/a/b.vantis", "diske nebeliko vietos"),
            FXString("Klaida.\n/a/b.vantis: diske nebeliko vietos"));
}

// The save tells why it could not start, and says it the same way.
TEST(ErrorReason, SaveThatCannotStartTellsWhy) {
  char pattern[] = "/tmp/vantis-reason-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  const struct {
    std::string path;
    int err;
  } cases[] = {{dir + "/no/such/x.vantis", ENOENT}, {dir + "/", EISDIR}};
  for (const auto& c : cases) {
    CatalogueSave save;
    EXPECT_FALSE(save.open(c.path.c_str())) << c.path;
    EXPECT_EQ(save.error(), c.err) << c.path;
    EXPECT_EQ(save_failure_report(save, c.path.c_str()),
              with_reason(getstring(55), c.path.c_str(), error_reason(c.err)));
  }
  CatalogueSave fine;
  ASSERT_TRUE(fine.open((dir + "/ok.vantis").c_str()));
  EXPECT_EQ(fine.error(), 0);
  // With no error recorded, the report is the bare message, with no path or reason line.
  EXPECT_EQ(save_failure_report(fine, "x"), FXString(getstring(55)));
  EXPECT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0);
}
