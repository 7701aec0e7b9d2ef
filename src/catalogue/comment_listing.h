#ifndef VANTIS_CATALOGUE_COMMENT_LISTING_H
#define VANTIS_CATALOGUE_COMMENT_LISTING_H

// The read-out of every comment in a catalogue.

#include <fx.h>

class CustomFXTreeList;

// One line per commented directory or file: its path, ": ", its comment and
// a line feed. Every commented entry appears exactly once, the top-level
// directories included, in depth-first tree order with each directory's
// line before the lines of its contents. A path is the records' names from
// the top level down joined by "/" ("Disk/sub/b.txt"), in their readable
// form (display_text.h), never the tree labels with their comment markers. A comment of several lines continues
// over several lines, as written. Items without a record are left out with
// everything below them. Empty when nothing is commented.
FXString list_comments(const CustomFXTreeList& tree);

#endif
