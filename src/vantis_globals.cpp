/*
 * Defines the shared tree, current item, flag and icon pointers, each starting null or false.
 */
#include "vantis.h"

CustomFXTreeList* tree = nullptr;
FXTreeItem* cur_item = nullptr;
bool dirty = false;

FXIcon* dir_icon = nullptr;
FXIcon* dir_partial_icon = nullptr;
FXIcon* dir_full_icon = nullptr;
FXIcon* file_icon = nullptr;
FXIcon* check_icon = nullptr;
FXIcon* arrow_up = nullptr;
FXIcon* arrow_down = nullptr;
