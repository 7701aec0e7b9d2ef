#ifndef VANTIS_WINDOW_TITLE_H
#define VANTIS_WINDOW_TITLE_H

#include <fx.h>

// The main window's title: name (the catalogue's caption, or the program's
// title when it has none), then the name of the catalogue's file when it has
// one, led by "*" while the catalogue has unsaved changes, so that the title
// bar and the task bar tell which catalogue is open and whether it is saved.
FXString window_title(const FXString& name, const FXString& file, bool unsaved);

#endif
