#ifndef VANTIS_FILE_LIST_H
#define VANTIS_FILE_LIST_H

#include <fx.h>

#include <vector>

#include "catalogue/file_list_sort.h"

// The main window's file list: the toolkit's icon list, made fast for a
// directory of 100,000 files. Rows are appended in one step instead of one
// growth of the row array per row, and a sort puts each run of rows of one
// kind (the ".." row, directories, files) in order with a stable merge sort
// before the toolkit's own sortItems runs over them with the same function.
// That sort, a gap insertion sort, jumps across the array and compares a
// shuffled directory's rows millions of times; over rows in order it
// compares each row once per gap and moves none, so the order it leaves is
// exactly its own. Rows with equal keys keep the order they had.
//
// A sort key (FileListSortKey) may be installed beside the sort function:
// the merge sort then compares keys held side by side in memory, follows a
// key's text only when the numbers tie, and asks the function only about
// rows whose keys are equal.
class FileList : public FXIconList {
  FXDECLARE(FileList)

 protected:
  FileList() {}

 public:
  FileList(FXComposite* p, FXObject* tgt = NULL, FXSelector sel = 0, FXuint opts = ICONLIST_NORMAL,
           FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0);

  // Appends rows after the last one, without notification; the list takes
  // them over. As with appendItem, the first row of an empty list becomes
  // the current row.
  void append_rows(const std::vector<FXIconItem*>& rows);

  // The key that goes with the installed sort function; null for none.
  void set_sort_key(FileListSortKey key) { sort_key = key; }
  FileListSortKey get_sort_key() const { return sort_key; }

  // Sorts with the installed sort function, as sortItems does; the current,
  // anchor and extent rows stay the same rows.
  void sort_rows();

 private:
  FileListSortKey sort_key = nullptr;
};

#endif
