/*
 * Tests three path helpers against tables of cases. with_catalogue_extension appends ".vantis"
 * unless the name already ends in it, in any letter case. file_dialog_start starts from the
 * catalogue file when there is one, else from the folder last used, else from the working
 * directory, and always returns an absolute path. replaces_another_file is true only for an
 * existing file that is not the catalogue's own. The last test makes real files, a symbolic link,
 * a hard link and a directory in a fresh directory under /tmp, and removes them all at the end.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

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
  // One ".vantis" at the end, in any letter case, is enough. ".vantis.gz", "vantis" without the
  // dot, and ".vantis" in a directory name still get the extension appended.
  for (const Case& c : cases) EXPECT_STREQ(with_catalogue_extension(c.in).text(), c.out) << c.in;
}

TEST(FileDialogStart, CatalogueFileElseFolderLastUsedElseWorkingDirectory) {
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  const std::string here = cwd;
  struct Case {
    const char* file;
    const char* folder;
    std::string start;
  } cases[] = {
      {"/data/discs/a.vantis", "/elsewhere", "/data/discs/a.vantis"},
      {"a.vantis", "", here + "/a.vantis"},
      {"", "/data/discs", "/data/discs/"},
      {"", "/data/discs/", "/data/discs/"},
      {"", "/", "/"},
      {"", "", here + "/"},
  };
  // A given file wins over the folder, and a relative file is joined to the working directory. A
  // folder gets exactly one trailing slash.
  for (const Case& c : cases)
    EXPECT_EQ(file_dialog_start(c.file, c.folder).text(), c.start) << c.file << " | " << c.folder;
}

TEST(ReplacesAnotherFile, OnlyAnExistingFileThatIsNotTheCatalogueOwn) {
  char tmpl[] = "/tmp/vantis-path-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  const std::string own = dir + "/own.vantis", other = dir + "/other.vantis";
  for (const std::string& f : {own, other}) std::fclose(std::fopen(f.c_str(), "w"));
  ASSERT_EQ(symlink("own.vantis", (dir + "/link.vantis").c_str()), 0);
  ASSERT_EQ(link(own.c_str(), (dir + "/hard.vantis").c_str()), 0);
  ASSERT_EQ(mkdir((dir + "/sub.vantis").c_str(), 0700), 0);
  struct Case {
    std::string target;
    std::string own_file;
    bool replaces;
  } cases[] = {
      {own, own, false},
      {dir + "/./own.vantis", own, false},
      {dir + "/link.vantis", own, false},
      {dir + "/hard.vantis", own, false},
      {other, own, true},
      {other, "", true},
      {own, dir + "/gone.vantis", true},
      {dir + "/new.vantis", own, false},
      {dir + "/sub.vantis", own, false},
  };
  // The same file reached through "./", a symbolic link or a hard link counts as the own one. A
  // target that does not exist, or is a directory, replaces nothing. An own file that is empty or
  // missing lets any existing target count as another.
  for (const Case& c : cases)
    EXPECT_EQ(replaces_another_file(c.target.c_str(), c.own_file.c_str()), c.replaces) << c.target << " | " << c.own_file;
  // Removes the temporary directory with everything made in it.
  std::system(("rm -rf '" + dir + "'").c_str());
}
