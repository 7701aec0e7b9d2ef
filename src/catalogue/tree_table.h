#ifndef VANTIS_TREE_TABLE_H
#define VANTIS_TREE_TABLE_H

// The entries of a catalogue tree in an EntryTable, each linked to its tree
// item, for comparing the catalogue on screen (or one just scanned) with
// another. Only directory and file items count, as in a save; the walk
// follows the items' links, so any depth will do. No widget is touched.

class CustomFXTreeList;
class EntryTable;

// Adds every entry of tree to table and finishes it.
void fill_table_from_tree(CustomFXTreeList& tree, EntryTable& table);

// Whether any file of tree has a checksum.
bool tree_has_checksums(CustomFXTreeList& tree);

#endif
