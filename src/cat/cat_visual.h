#ifndef VANTIS_CAT_VISUAL_H
#define VANTIS_CAT_VISUAL_H

// vantis-cat treemap, stats and dupes: their words and what they print.

#include <vector>

class CatalogueStats;
class CatOutput;
class DuplicateFinder;

// The size of a treemap picture when none is asked for, and the largest
// side one may have.
const int CAT_MAP_WIDTH = 1280;
const int CAT_MAP_HEIGHT = 800;
const int CAT_MAP_MAX_SIDE = 8192;

struct CatMapRequest {
  const char* file = nullptr;
  const char* out = nullptr;
  const char* dir = nullptr;  // null: the catalogue's top directory
  int width = CAT_MAP_WIDTH;
  int height = CAT_MAP_HEIGHT;
};

// Reads the words after "treemap": FILE OUT.png [--size WxH] [--dir PATH],
// the options anywhere, a value also after an "=" sign; W and H are whole
// numbers from 1 to CAT_MAP_MAX_SIDE. False for anything else.
bool cat_map_parse(int argc, char** argv, CatMapRequest& request);

// Reads the words after "stats": FILE [--dir PATH]. False for anything else.
bool cat_stats_parse(int argc, char** argv, const char*& file, const char*& dir);

// The figures of stats, one per line, tab-separated: "dirs", "files",
// "empty-dirs" and "bytes" with their numbers; "deepest", the number of
// names and the path; one "ext" line per extension (extension without the
// dot, empty for none; files; bytes; percent of all bytes with one
// decimal), most bytes first; one "year" line per year of modification
// (the year, empty for files without a time; files; bytes), earliest
// first; one "largest" line per file of the hundred largest (size, path),
// largest first. Paths and extensions are escaped as list escapes them.
void cat_write_stats(const CatalogueStats& stats, CatOutput& out);

// The groups of dupes: first "by" and "size+checksum" or "size+name";
// per group, largest waste first, a line "group", its number of files,
// their size and the waste, then one line "file", the catalogue file as
// given in files and the path, per file; last "total", the number of groups,
// of files in them and the total waste. Tab-separated, escaped as list
// escapes.
void cat_write_dupes(const DuplicateFinder& finder, const std::vector<const char*>& files, CatOutput& out);

#endif
