#ifndef VANTIS_CATALOGUE_ENTRY_LOOKUP_H
#define VANTIS_CATALOGUE_ENTRY_LOOKUP_H

// Finding an entry by its path, as vantis-cat's commands name a directory.

class CustomFXTreeItem;

// The entry whose names from the top level down are the parts of path
// between slashes ("Disk/docs/report.txt"; empty parts are ignored, so a
// leading, trailing or doubled slash changes nothing), compared byte by
// byte. first is the first top-level item. Null when there is no such
// entry or path names none.
CustomFXTreeItem* find_entry_by_path(CustomFXTreeItem* first, const char* path);

#endif
