#ifndef VANTIS_VANTIS_H
#define VANTIS_VANTIS_H

// The program-wide globals that reach the catalogue on screen, and the
// shared icons; the records themselves are in catalogue/records.h.

#include <fx.h>

#include "catalogue/records.h"

class CustomFXTreeList;

extern CustomFXTreeList* tree;
extern FXTreeItem* cur_item;
extern bool dirty;

extern FXIcon* dir_icon;
extern FXIcon* dir_partial_icon;
extern FXIcon* dir_full_icon;
extern FXIcon* file_icon;
extern FXIcon* check_icon;
extern FXIcon* arrow_up;
extern FXIcon* arrow_down;

#endif
