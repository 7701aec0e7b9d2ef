#ifndef VANTIS_CATALOGUE_PATH_H
#define VANTIS_CATALOGUE_PATH_H

#include <fx.h>

// The name a catalogue is saved under: the ".vantis" extension is appended
// unless the name already ends with it in any letter case.
FXString with_catalogue_extension(const FXString& name);

// What a load or save dialog is given to start from: the catalogue's own
// file when there is one (the dialog opens in its folder with its name in
// the name field); else the folder last used, then the working directory,
// each with a final slash so that the name field stays empty.
FXString file_dialog_start(const FXString& catalogue_file, const FXString& last_folder);

// Whether saving to target would replace an existing file other than
// own_file (the catalogue's own file; may be empty). Paths that lead to the
// same file (links, "..", another spelling) count as the same. A directory
// at target is not a file to replace: writing there fails on its own.
bool replaces_another_file(const FXString& target, const FXString& own_file);

#endif
