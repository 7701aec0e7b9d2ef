#include <gtest/gtest.h>

#include "catalogue/catalogue_path.h"

TEST(CatalogueExtension, AppendedUnlessPresentInAnyCase) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"report", "report.vantis"},
      {"abc", "abc.vantis"},
      {"report.vantis", "report.vantis"},
      {"report.VANTIS", "report.VANTIS"},
      {".vantis", ".vantis"},
      {"/tmp/dir.vantis/x", "/tmp/dir.vantis/x.vantis"},
      {"vantis", "vantis.vantis"},
      {"", ".vantis"},
      {"report.vantis.gz", "report.vantis.gz.vantis"},
      {"ataskaita.VaNtIs", "ataskaita.VaNtIs"},
      {"šūsnis", "šūsnis.vantis"},
  };
  for (const Case& c : cases) EXPECT_STREQ(with_catalogue_extension(c.in).text(), c.out) << c.in;
}
