#ifndef VANTIS_CATALOGUE_FILE_LIST_SORT_H
#define VANTIS_CATALOGUE_FILE_LIST_SORT_H

// The file list's comparison functions, one per key and direction, for the
// toolkit's own sort (FXIconList::setSortFunc and sortItems). Each takes two
// rows and returns a value greater than 0 when a belongs after b.
//
// Rows of different kinds (the ".." row, directories, files) always compare
// 0. The toolkit's sort moves a row only past rows that compare greater, so
// no row ever crosses a row of another kind: ".." stays first, then the
// directories, then the files, each group in the order of the key. Rows
// with equal keys keep no defined order among themselves.

#include <fx.h>

// Names compare byte by byte as unsigned values, the terminating zero
// included: case-sensitive, and letters with diacritics (UTF-8) after all
// ASCII ones. The result is the difference of the first differing bytes.
FXint byte_compare(const char* a, const char* b);

// Two files: their names. Two directories: the rows' whole texts, so their
// labels decide first ("docs *", a commented directory, after "docs").
FXint name_sort_func(const FXIconItem* a, const FXIconItem* b, bool ascending);
// Two files or two directories: their sizes (unsigned).
FXint size_sort_func(const FXIconItem* a, const FXIconItem* b, bool ascending);

// The time a time sort compares.
enum SortTime {
  SORT_ATIME = 0,
  SORT_MTIME = 1,
  SORT_CTIME = 2,
};
// Two files: the chosen time (signed seconds). Directories have no times
// here and keep their tree order.
FXint time_sort_func(const FXIconItem* a, const FXIconItem* b, bool ascending, SortTime which);

// A row's sort key: a number, and optionally a text, that order two rows of
// one kind as the matching comparison function does wherever they differ.
struct FileListKey {
  FXulong number = 0;
  // Compared byte-wise when the numbers tie; null for none.
  const char* text = nullptr;
  bool text_descending = false;
};
typedef FileListKey (*FileListSortKey)(const FXIconItem* row);

// Sort keys (see FileList): for two rows of one kind, keys that differ
// order them as the matching function does. A sort of 100,000 rows then
// compares keys in memory it reads in a row instead of following every row
// to its record and name. Names: their first eight bytes read as one
// big-endian number, then the whole name.
FileListKey name_sort_key(const FXIconItem* row, bool ascending);
FileListKey size_sort_key(const FXIconItem* row, bool ascending);
FileListKey time_sort_key(const FXIconItem* row, bool ascending, SortTime which);

FXint name_sort_func_asc(const FXIconItem* a, const FXIconItem* b);
FXint name_sort_func_desc(const FXIconItem* a, const FXIconItem* b);
FXint size_sort_func_asc(const FXIconItem* a, const FXIconItem* b);
FXint size_sort_func_desc(const FXIconItem* a, const FXIconItem* b);
FXint mtime_sort_func_asc(const FXIconItem* a, const FXIconItem* b);
FXint mtime_sort_func_desc(const FXIconItem* a, const FXIconItem* b);
FXint ctime_sort_func_asc(const FXIconItem* a, const FXIconItem* b);
FXint ctime_sort_func_desc(const FXIconItem* a, const FXIconItem* b);
FXint atime_sort_func_asc(const FXIconItem* a, const FXIconItem* b);
FXint atime_sort_func_desc(const FXIconItem* a, const FXIconItem* b);

FileListKey name_sort_key_asc(const FXIconItem* row);
FileListKey name_sort_key_desc(const FXIconItem* row);
FileListKey size_sort_key_asc(const FXIconItem* row);
FileListKey size_sort_key_desc(const FXIconItem* row);
FileListKey mtime_sort_key_asc(const FXIconItem* row);
FileListKey mtime_sort_key_desc(const FXIconItem* row);
FileListKey ctime_sort_key_asc(const FXIconItem* row);
FileListKey ctime_sort_key_desc(const FXIconItem* row);
FileListKey atime_sort_key_asc(const FXIconItem* row);
FileListKey atime_sort_key_desc(const FXIconItem* row);

#endif
