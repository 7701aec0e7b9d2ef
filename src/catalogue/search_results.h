#ifndef VANTIS_CATALOGUE_SEARCH_RESULTS_H
#define VANTIS_CATALOGUE_SEARCH_RESULTS_H

// What the search window shows of its results and how it orders them: plain
// functions over tree items, so they run without a display.

#include <fx.h>

#include <vector>

class CustomFXTreeItem;

// The records' names from the top level down to item, joined by "/"
// ("Disk/sub/b.txt"), never the tree labels with their comment markers. An
// item without a record contributes its label. Bytes are kept as they are.
FXString entry_path(const CustomFXTreeItem* item);

// The size a result counts with: a file's size, a directory's total.
FXulong entry_size(const CustomFXTreeItem* item);

// A result row: name, path, size text and modification time separated by
// tabs; a directory has no time. Names that are not well-formed UTF-8 are
// shown readably.
FXString result_row_text(const CustomFXTreeItem* item);

// The paths of items in the given order, one per line, without a line feed
// after the last, as they go to the clipboard.
FXString paths_text(const std::vector<CustomFXTreeItem*>& items);

// The columns the results can be sorted by.
enum class ResultKey { NAME, PATH, SIZE, MTIME };

// Sorts results by key, stably: results with equal keys keep their order,
// which is the tree order of a search. Names and paths compare byte by byte
// as the file list's names do; directories have no time and sort by time
// as older than every file.
void sort_results(std::vector<CustomFXTreeItem*>& results, ResultKey key, bool ascending);

#endif
