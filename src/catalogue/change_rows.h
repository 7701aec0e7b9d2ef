#ifndef VANTIS_CHANGE_ROWS_H
#define VANTIS_CHANGE_ROWS_H

// What the changes window shows of a comparison, and where a row leads:
// plain functions, so they run without a display.

#include <fx.h>

#include <string>
#include <vector>

#include "catalogue/CatalogueDiff.h"

struct ChangeRow {
  CatalogueDiff::Change change;
  // As CatalogueDiff::walk gives it.
  std::string path;
};

// Every change of diff in its order.
std::vector<ChangeRow> change_rows(const CatalogueDiff& diff);

// The kinds the window's filter offers, in its order: every kind, then one
// kind each.
enum class ChangeFilter { all, added, removed, changed, moved, user_data };

bool filter_shows(ChangeFilter filter, CatalogueDiff::Kind kind);

// The row's text: the kind (strings 324 to 328), the path, what was and
// what is, separated by tabs. A file is described by its size and
// modification time (string 344), a move by its new path in the last
// column, a comment or mark change by the comments and marks (345, 346).
// Names that are not well-formed UTF-8 are shown readably.
FXString change_row_text(const CatalogueDiff& diff, const ChangeRow& row);

// The tree item that shows the row's entry in the catalogue on screen: the
// old one's, or the new one's (new_side). An entry that catalogue does not
// hold leads to the nearest directory above it that it holds. Null when
// there is none, or the table has no items.
void* change_item(const CatalogueDiff& diff, const ChangeRow& row, bool new_side);

#endif
