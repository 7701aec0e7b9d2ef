#ifndef VANTIS_CAT_FIND_H
#define VANTIS_CAT_FIND_H

// vantis-cat find: the lines of list for the entries a catalogue search
// finds (the viewer's search, CatalogueSearch), in list's order and format.

#include <fx.h>

#include "cat/search_options.h"

class CatalogueSearch;
class CatOutput;
class CustomFXTreeList;

// Reads the words after "find": FILE, PATTERN and find's options
// (cat_parse_criteria). file and pattern point at those words once they are
// found; on OK search is prepared.
CatFindParse cat_find_parse(int argc, char** argv, const char*& file, const char*& pattern, CatalogueSearch& search);

// Runs search over tree and prints list's lines of the entries it finds.
void cat_write_found(CustomFXTreeList& tree, CatalogueSearch& search, CatOutput& out);

#endif
