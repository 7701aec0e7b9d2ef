#ifndef VANTIS_LIBRARY_LIBRARY_FILES_H
#define VANTIS_LIBRARY_LIBRARY_FILES_H

// The files around the library: where it lives, the catalogue files it is
// given, and what tells whether one changed.

#include <string>
#include <vector>

#include "library/LibraryCatalogue.h"

// The library file unless one is named: $VANTIS_LIBRARY when set and not
// empty, else vantis/library.sqlite3 in $XDG_DATA_HOME when that is an
// absolute path, else in ~/.local/share. Empty when none of them is known.
std::string default_library_file();

// path made absolute against the working directory, with "." and ".."
// components and repeated slashes taken out by their text (symbolic links
// are not followed: a catalogue keeps the path it was added by).
std::string absolute_path(const std::string& path);

// Whether path is dir or lies below it (both absolute).
bool path_within(const std::string& path, const std::string& dir);

// The catalogue files at path: the file itself, or every file whose name
// ends in ".vantis" below a folder, in byte order of the paths, absolute.
// Folders reached by a symbolic link are not entered (no loops); a link to a
// file counts as the file. errno's value when path cannot be read (a folder
// below it that cannot be read is skipped), else 0.
int find_catalogue_files(const std::string& path, std::vector<std::string>& out);

// The stamp of the file at path (followed through links); errno's value on
// failure, else 0.
int file_stamp(const std::string& path, FileStamp& stamp);

// Makes the folder that will hold file, and its parents, for the user only;
// errno's value on failure, else 0.
int make_folder_for(const std::string& file);

#endif
