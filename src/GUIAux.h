#ifndef VANTIS_GUI_AUX_H
#define VANTIS_GUI_AUX_H

#include <fx.h>

// Helpers for the main window's widgets; no state of their own.
class GUIAux {
 public:
  // The sum of `size` over the list's rows that carry a vn_file or a vn_dir
  // (the ".." row and rows without data add nothing), wrapping on overflow.
  static FXulong filelist_count_size_of_all_elements(const FXIconList* list);
};

#endif
