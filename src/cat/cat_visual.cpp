/*
 * Parses the words of the treemap and stats commands and writes the stats and dupes reports as
 * tab-separated lines to a CatOutput. option() finds an option and its value, parse_size and
 * parse_side check a WxH picture size, and write_field escapes a path or extension into a reused
 * scratch string through cat_escape_append before writing it after a tab.
 */
#include "cat/cat_visual.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "cat/CatOutput.h"
#include "cat/cat_listing.h"
#include "catalogue/CatalogueStats.h"
#include "catalogue/DuplicateFinder.h"
#include "catalogue/search_results.h"
#include "widgets/CustomFXTreeItem.h"

namespace {

// The value of the option named name at argv[i] (alone or with "=value"):
// after the "=", else the next word, moving i to it. Null when word is not
// the option or the value is missing; given tells which.
const char* option(int argc, char** argv, int& i, const char* name, bool& given) {
  const size_t n = std::strlen(name);
  // The name must end the word or be followed by '=': "--sizes" is not "--size", so given stays
  // false and the word is left to the caller.
  given = std::strncmp(argv[i], name, n) == 0 && (argv[i][n] == '\0' || argv[i][n] == '=');
  if (!given) return nullptr;
  if (argv[i][n] == '=') return argv[i] + n + 1;
  // With no '=', the next word is the value and i moves onto it. When the option is the last word,
  // the result is null with given true, and the caller treats that as a usage error.
  return i + 1 < argc ? argv[++i] : nullptr;
}

bool parse_side(const char*& text, int& side) {
  // Reads leading digits and leaves text just past them. It gives up as soon as the value passes
  // CAT_MAP_MAX_SIDE, so long digit strings cannot overflow. Zero is rejected, and "8193" fails at
  // its fourth digit.
  if (*text < '0' || *text > '9') return false;
  long value = 0;
  while (*text >= '0' && *text <= '9') {
    value = value * 10 + (*text++ - '0');
    if (value > CAT_MAP_MAX_SIDE) return false;
  }
  side = static_cast<int>(value);
  return side >= 1;
}

// "WxH".
bool parse_size(const char* text, int& width, int& height) {
  // "640x480" gives width 640, skips the 'x' and gives height 480, then requires the end of the
  // text, so "640x480px" fails.
  if (!parse_side(text, width) || *text++ != 'x') return false;
  return parse_side(text, height) && *text == '\0';
}

void write_field(CatOutput& out, const char* text, std::string& scratch) {
  scratch.clear();
  cat_escape_append(scratch, text);
  out.put('\t');
  out.write(scratch);
}

void write_number_line(CatOutput& out, const char* key, FXulong value) {
  out.write(key, std::strlen(key));
  out.put('\t');
  out.put_unsigned(value);
  out.put('\n');
}

}  // namespace

bool cat_map_parse(int argc, char** argv, CatMapRequest& request) {
  std::vector<const char*> operands;
  for (int i = 0; i < argc; ++i) {
    bool given = false;
    if (const char* size = option(argc, argv, i, "--size", given)) {
      if (!parse_size(size, request.width, request.height)) return false;
    } else if (given) {
      return false;
    } else if (const char* dir = option(argc, argv, i, "--dir", given)) {
      request.dir = dir;
    } else if (given || std::strncmp(argv[i], "--", 2) == 0) {
      return false;
    } else {
      operands.push_back(argv[i]);
    }
  }
  // Exactly two operands, the catalogue then the picture; options may stand before, between or
  // after them.
  if (operands.size() != 2) return false;
  request.file = operands[0];
  request.out = operands[1];
  return true;
}

bool cat_stats_parse(int argc, char** argv, const char*& file, const char*& dir) {
  file = dir = nullptr;
  for (int i = 0; i < argc; ++i) {
    bool given = false;
    if (const char* value = option(argc, argv, i, "--dir", given)) {
      dir = value;
    } else if (given || std::strncmp(argv[i], "--", 2) == 0 || file) {
      return false;
    } else {
      file = argv[i];
    }
  }
  return file != nullptr;
}

void cat_write_stats(const CatalogueStats& stats, CatOutput& out) {
  std::string scratch;
  write_number_line(out, "dirs", stats.directories());
  write_number_line(out, "files", stats.files());
  write_number_line(out, "empty-dirs", stats.empty_directories());
  write_number_line(out, "bytes", stats.bytes());
  // The deepest line is written only when stats has a deepest item.
  if (stats.deepest()) {
    out.write("deepest\t", 8);
    out.put_unsigned(static_cast<FXulong>(stats.deepest_depth()));
    write_field(out, entry_path(stats.deepest()).text(), scratch);
    out.put('\n');
  }
  for (const CatalogueStats::Group& g : stats.by_extension()) {
    out.write("ext", 3);
    write_field(out, g.extension.c_str(), scratch);
    out.put('\t');
    out.put_unsigned(g.files);
    out.put('\t');
    out.put_unsigned(g.bytes);
    char percent[32];
    // The share is scaled by 100 and printed with one decimal, so a share of 0.1234 prints "12.3".
    std::snprintf(percent, sizeof percent, "\t%.1f\n", 100 * stats.share(g.bytes));
    out.write(percent, std::strlen(percent));
  }
  for (const CatalogueStats::Group& g : stats.by_year()) {
    out.write("year\t", 5);
    // Year 0 is written as an empty field, which is the header's "files without a time".
    if (g.year) out.put_signed(g.year);
    out.put('\t');
    out.put_unsigned(g.files);
    out.put('\t');
    out.put_unsigned(g.bytes);
    out.put('\n');
  }
  for (CustomFXTreeItem* item : stats.largest()) {
    out.write("largest\t", 8);
    out.put_unsigned(entry_size(item));
    write_field(out, entry_path(item).text(), scratch);
    out.put('\n');
  }
}

void cat_write_dupes(const DuplicateFinder& finder, const std::vector<const char*>& files, CatOutput& out) {
  std::string scratch;
  const bool by_sum = finder.key() == DuplicateFinder::Key::SIZE_AND_CHECKSUM;
  out.write(by_sum ? "by\tsize+checksum\n" : "by\tsize+name\n");
  for (const DuplicateFinder::Group& g : finder.groups()) {
    // Checked once per group, so a failed output ends the report there, without the total line.
    if (out.failed()) return;
    out.write("group\t", 6);
    out.put_unsigned(g.files.size());
    out.put('\t');
    out.put_unsigned(g.size);
    out.put('\t');
    out.put_unsigned(g.waste());
    out.put('\n');
    for (const DuplicateFinder::Member& m : g.files) {
      out.write("file", 4);
      // m.catalogue indexes files, so files must hold an entry for every catalogue the finder was
      // given.
      write_field(out, files[m.catalogue], scratch);
      write_field(out, entry_path(m.item).text(), scratch);
      out.put('\n');
    }
  }
  out.write("total\t", 6);
  out.put_unsigned(finder.groups().size());
  out.put('\t');
  out.put_unsigned(finder.grouped_files());
  out.put('\t');
  out.put_unsigned(finder.total_waste());
  out.put('\n');
}
