/*
 * Tells a file's kind from its extension by a binary search in a sorted table, and gives each kind
 * a fill colour and a string-table entry. The table's order is checked at compile time, so an
 * extension added out of place stops the build instead of making the search miss entries.
 * lower_extension extracts and lowercases the extension before the search, so only lower-case
 * entries can ever match.
 */
#include "visual/file_kind.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "catalogue/file_extension.h"


namespace {

// One table row: an extension without the dot, and its kind.
struct KindOf {
  const char* extension;
  FileKind kind;
};

// In byte order of the extensions, for the binary search.
constexpr KindOf KINDS[] = {
    {"3gp", FileKind::VIDEO},     {"7z", FileKind::ARCHIVE},     {"a", FileKind::PROGRAM},
    {"aac", FileKind::AUDIO},     {"aiff", FileKind::AUDIO},     {"ape", FileKind::AUDIO},
    {"apk", FileKind::PROGRAM},   {"arj", FileKind::ARCHIVE},    {"arw", FileKind::PICTURE},
    {"avi", FileKind::VIDEO},     {"bat", FileKind::PROGRAM},    {"bin", FileKind::PROGRAM},
    {"bmp", FileKind::PICTURE},   {"bz2", FileKind::ARCHIVE},    {"cab", FileKind::ARCHIVE},
    {"class", FileKind::PROGRAM}, {"cmd", FileKind::PROGRAM},    {"com", FileKind::PROGRAM},
    {"cr2", FileKind::PICTURE},   {"csv", FileKind::DOCUMENT},   {"deb", FileKind::ARCHIVE},
    {"djvu", FileKind::DOCUMENT}, {"dll", FileKind::PROGRAM},    {"dmg", FileKind::ARCHIVE},
    {"dng", FileKind::PICTURE},   {"doc", FileKind::DOCUMENT},   {"docx", FileKind::DOCUMENT},
    {"epub", FileKind::DOCUMENT}, {"exe", FileKind::PROGRAM},    {"flac", FileKind::AUDIO},
    {"flv", FileKind::VIDEO},     {"gif", FileKind::PICTURE},    {"gz", FileKind::ARCHIVE},
    {"heic", FileKind::PICTURE},  {"heif", FileKind::PICTURE},   {"htm", FileKind::DOCUMENT},
    {"html", FileKind::DOCUMENT}, {"ico", FileKind::PICTURE},    {"iso", FileKind::ARCHIVE},
    {"jar", FileKind::PROGRAM},   {"jpeg", FileKind::PICTURE},   {"jpg", FileKind::PICTURE},
    {"lz", FileKind::ARCHIVE},    {"lzh", FileKind::ARCHIVE},    {"m2ts", FileKind::VIDEO},
    {"m4a", FileKind::AUDIO},     {"m4v", FileKind::VIDEO},      {"md", FileKind::DOCUMENT},
    {"mid", FileKind::AUDIO},     {"midi", FileKind::AUDIO},     {"mkv", FileKind::VIDEO},
    {"mov", FileKind::VIDEO},     {"mp3", FileKind::AUDIO},      {"mp4", FileKind::VIDEO},
    {"mpeg", FileKind::VIDEO},    {"mpg", FileKind::VIDEO},      {"msi", FileKind::PROGRAM},
    {"nef", FileKind::PICTURE},   {"odp", FileKind::DOCUMENT},   {"ods", FileKind::DOCUMENT},
    {"odt", FileKind::DOCUMENT},  {"oga", FileKind::AUDIO},      {"ogg", FileKind::AUDIO},
    {"ogv", FileKind::VIDEO},     {"opus", FileKind::AUDIO},     {"orf", FileKind::PICTURE},
    {"pdf", FileKind::DOCUMENT},  {"png", FileKind::PICTURE},    {"ppt", FileKind::DOCUMENT},
    {"pptx", FileKind::DOCUMENT}, {"psd", FileKind::PICTURE},    {"rar", FileKind::ARCHIVE},
    {"raw", FileKind::PICTURE},   {"rpm", FileKind::ARCHIVE},    {"rtf", FileKind::DOCUMENT},
    {"sh", FileKind::PROGRAM},    {"so", FileKind::PROGRAM},     {"svg", FileKind::PICTURE},
    {"sys", FileKind::PROGRAM},   {"tar", FileKind::ARCHIVE},    {"tex", FileKind::DOCUMENT},
    {"tga", FileKind::PICTURE},   {"tgz", FileKind::ARCHIVE},    {"tif", FileKind::PICTURE},
    {"tiff", FileKind::PICTURE},  {"ts", FileKind::VIDEO},       {"txt", FileKind::DOCUMENT},
    {"vob", FileKind::VIDEO},     {"wav", FileKind::AUDIO},      {"webm", FileKind::VIDEO},
    {"webp", FileKind::PICTURE},  {"wma", FileKind::AUDIO},      {"wmv", FileKind::VIDEO},
    {"xcf", FileKind::PICTURE},   {"xls", FileKind::DOCUMENT},   {"xlsx", FileKind::DOCUMENT},
    {"xz", FileKind::ARCHIVE},    {"zip", FileKind::ARCHIVE},    {"zst", FileKind::ARCHIVE},
};

// Compares bytes as unsigned, the same order strcmp uses, so the compile-time check and the
// run-time search agree. A string that is a prefix of another sorts first, as "a" before "aac".
constexpr bool byte_less(const char* a, const char* b) {
  while (*a && *a == *b) ++a, ++b;
  return static_cast<unsigned char>(*a) < static_cast<unsigned char>(*b);
}
// True only when each entry is strictly greater than the one before, so a duplicate extension
// fails the check just as a misplaced one does.
constexpr bool in_byte_order() {
  for (size_t i = 1; i < std::size(KINDS); ++i)
    if (!byte_less(KINDS[i - 1].extension, KINDS[i].extension)) return false;
  return true;
}
static_assert(in_byte_order(), "the binary search needs the extensions in byte order");

}  // namespace

FileKind file_kind(const char* name, size_t n) {
  char ext[MAX_EXTENSION + 1];
  // A name that lower_extension rejects is OTHER without any search.
  if (!lower_extension(name, n, ext)) return FileKind::OTHER;
  // lower_bound gives the first entry not less than ext, and only an equal string counts as a
  // match. For example, "jp" lands on "jpeg", is rejected, and gives OTHER.
  auto found = std::lower_bound(std::begin(KINDS), std::end(KINDS), ext,
                                [](const KindOf& k, const char* e) { return std::strcmp(k.extension, e) < 0; });
  return found != std::end(KINDS) && std::strcmp(found->extension, ext) == 0 ? found->kind : FileKind::OTHER;
}

// Fill colours for the size map. OTHER, and any value outside the listed enumerators, falls
// through to the colour after the switch.
FXColor kind_colour(FileKind kind) {
  switch (kind) {
    case FileKind::PICTURE: return FXRGB(92, 170, 72);
    case FileKind::VIDEO: return FXRGB(150, 96, 196);
    case FileKind::AUDIO: return FXRGB(232, 150, 48);
    case FileKind::DOCUMENT: return FXRGB(72, 132, 208);
    case FileKind::ARCHIVE: return FXRGB(204, 72, 72);
    case FileKind::PROGRAM: return FXRGB(40, 170, 168);
    case FileKind::OTHER: break;
  }
  return FXRGB(206, 190, 112);
}

// Returns string-table entry numbers, not text. OTHER shares the fallback entry after the switch.
int kind_text(FileKind kind) {
  switch (kind) {
    case FileKind::PICTURE: return 238;
    case FileKind::VIDEO: return 239;
    case FileKind::AUDIO: return 240;
    case FileKind::DOCUMENT: return 241;
    case FileKind::ARCHIVE: return 242;
    case FileKind::PROGRAM: return 243;
    case FileKind::OTHER: break;
  }
  return 244;
}
