#ifndef VANTIS_SHARED_ICONS_H
#define VANTIS_SHARED_ICONS_H

#include <fx.h>

// Creates the seven icons shared by the tree, the list and the sort buttons
// (dir_icon, ..., arrow_down). A directory's mark state is the identity of
// its icon, so code without a display (vantis-cat) needs them too; they are
// then constructed but never created on a display.
void create_shared_icons(FXApp* app);
void delete_shared_icons();

#endif
