// Telling a file's kind and its extension from its name.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "catalogue/file_extension.h"
#include "visual/file_kind.h"

// Each case runs through the same buffer check. The 16-letter tail is kept and the 17-letter one
// is dropped, which fixes MAX_EXTENSION at 16.
TEST(FileExtension, IsTheShortTailAfterTheLastDot) {
  struct Case {
    const char* name;
    const char* extension;  // lower case; "" for none
  } cases[] = {
      {"IMG_4410.JPG", "jpg"},
      {"archive.tar.gz", "gz"},
      {"Kugelis.txt", "txt"},
      {"README", ""},
      {".profile", ""},          // a leading dot starts a hidden name
      {"..", ""},
      {"trailing.", ""},
      {"a.b", "b"},
      {"notes.final version", ""},  // a space: words, not a type
      {"minutes.abcdefghijklmnop", "abcdefghijklmnop"},
      {"minutes.abcdefghijklmnopq", ""},  // longer than MAX_EXTENSION
      {"Šeimos.ŽIEMA", "\xc5\xbdiema"},     // only ASCII letters are lowered
      {"bad\xff.\xfe\x41", "\xfe" "a"},     // bytes that are not UTF-8 stay as they are
      {"", ""},
  };
  for (const Case& c : cases) {
    // One byte more than the longest extension, for the terminator that the second check expects
    // even when nothing is found.
    char out[MAX_EXTENSION + 1];
    // Returns the number of bytes written. Both the returned length and the terminator are
    // checked.
    const size_t n = lower_extension(c.name, std::strlen(c.name), out);
    EXPECT_EQ(std::string(out, n), c.extension) << c.name;
    EXPECT_EQ(out[n], '\0') << c.name;
  }
}

// The kind depends only on the extension: ".mp3" is OTHER because a leading dot gives no
// extension. "x.3g" is OTHER while "x.3gp" is VIDEO, so matching is exact, not by prefix.
// "backup.tar.gz" counts as ARCHIVE through "gz" alone.
TEST(FileKind, ComesFromTheExtensionInAnyCase) {
  struct Case {
    const char* name;
    FileKind kind;
  } cases[] = {
      {"IMG_4410.JPG", FileKind::PICTURE},   {"scan.tiff", FileKind::PICTURE},
      {"raw.Cr2", FileKind::PICTURE},        {"Ūla pučia žvakutes.MOV", FileKind::VIDEO},
      {"film.mkv", FileKind::VIDEO},         {"clip.3gp", FileKind::VIDEO},
      {"01 - Aria.flac", FileKind::AUDIO},   {"song.mp3", FileKind::AUDIO},
      {"Kugelis.txt", FileKind::DOCUMENT},   {"ataskaita.DOCX", FileKind::DOCUMENT},
      {"knyga.pdf", FileKind::DOCUMENT},     {"debian.iso", FileKind::ARCHIVE},
      {"backup.tar.gz", FileKind::ARCHIVE},  {"a.7z", FileKind::ARCHIVE},
      {"setup.EXE", FileKind::PROGRAM},      {"libfoo.so", FileKind::PROGRAM},
      {"install.sh", FileKind::PROGRAM},     {"README", FileKind::OTHER},
      {".mp3", FileKind::OTHER},             {"main.cpp", FileKind::OTHER},
      {"zzz.zzz", FileKind::OTHER},          {"aaa.", FileKind::OTHER},
      {"x.zst", FileKind::ARCHIVE},          {"x.3g", FileKind::OTHER},
  };
  for (const Case& c : cases) EXPECT_EQ(file_kind(c.name, std::strlen(c.name)), c.kind) << c.name;
}

TEST(FileKind, EveryKindHasItsOwnColourAndLegendText) {
  // Each unordered pair of kinds is compared once, with b starting above a.
  for (int a = 0; a < FILE_KIND_COUNT; ++a)
    for (int b = a + 1; b < FILE_KIND_COUNT; ++b) {
      EXPECT_NE(kind_colour(static_cast<FileKind>(a)), kind_colour(static_cast<FileKind>(b))) << a << " " << b;
      EXPECT_NE(kind_text(static_cast<FileKind>(a)), kind_text(static_cast<FileKind>(b))) << a << " " << b;
    }
}
