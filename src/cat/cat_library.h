#ifndef VANTIS_CAT_LIBRARY_H
#define VANTIS_CAT_LIBRARY_H

// vantis-cat library and vantis-cat search: the library of catalogues on
// the command line. Neither needs the toolkit's application or tree, so
// that a search starts in a few milliseconds.

// What the commands return for words they do not take: the caller prints
// the usage.
const int CAT_USAGE = -1;

// The words after "library": add PATH..., remove PATH..., list, refresh,
// rebuild, with --library FILE and (add, refresh, rebuild) --quiet. Prints
// what was done and the problems; returns the exit status: 0, 1 when the
// library cannot be used or a PATH cannot be read or names no catalogue of
// it, 3 when some catalogue could not be indexed (each is named).
int cat_library(int argc, char** argv);

// The words after "search": PATTERN with find's options, --catalogue PATH
// (repeatable), --limit N and --library FILE. Prints, for each entry found,
// the catalogue file's path, a tab and list's line; returns find's exit
// status.
int cat_search(int argc, char** argv);

// Adds the catalogue file path to the library (library_file, or the usual
// one when empty), as library add does, messages included; the exit status.
int cat_library_add_one(const char* library_file, const char* path, bool quiet);

#endif
