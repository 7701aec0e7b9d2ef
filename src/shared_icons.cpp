/*
 * Constructs the shared icons from embedded PNG data into their globals, and deletes them again,
 * setting each global back to null.
 */
#include "shared_icons.h"

#include <FXPNGIcon.h>

#include <initializer_list>

#include "images.h"
#include "vantis.h"

void create_shared_icons(FXApp* app) {
  dir_icon = new FXPNGIcon(app, icon_dir);
  dir_full_icon = new FXPNGIcon(app, icon_full_dir);
  dir_partial_icon = new FXPNGIcon(app, icon_partial_dir);
  file_icon = new FXPNGIcon(app, icon_file);
  check_icon = new FXPNGIcon(app, icon_check2);
  arrow_up = new FXPNGIcon(app, icon_arrow_up);
  arrow_down = new FXPNGIcon(app, icon_arrow_down);
}

void delete_shared_icons() {
  // Taking each global's address lets the loop both delete the icon and clear the pointer;
  // deleting a null pointer does nothing.
  for (FXIcon** icon : {&dir_icon, &dir_full_icon, &dir_partial_icon, &file_icon, &check_icon, &arrow_up, &arrow_down}) {
    delete *icon;
    *icon = nullptr;
  }
}
