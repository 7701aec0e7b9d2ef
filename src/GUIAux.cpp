/*
 * Sums a file list's sizes by reading each row's data as a file or a directory record.
 */
#include "GUIAux.h"

#include "vantis.h"

FXulong GUIAux::filelist_count_size_of_all_elements(const FXIconList* list) {
  FXulong total = 0;
  for (FXint i = 0; i < list->getNumItems(); ++i) {
    void* data = list->getItemData(i);
    if (vn_file* f = as_file(data))
      total += f->size;
    else if (vn_dir* d = as_dir(data))
      total += d->size;
  }
  return total;
}
