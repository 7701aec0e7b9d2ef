/*
 * Appends rows to the icon list in one step and sorts it run by run. Each stretch of adjacent rows
 * with the same vn_query type is stable-sorted on its own, either through the installed sort
 * function or through precomputed sort keys. The current, anchor and extent indices are then found
 * again by row pointer, and the toolkit's sortItems and recalc run last.
 */
#include "widgets/FileList.h"

#include <algorithm>
#include <utility>

#include "catalogue/file_list_sort.h"
#include "vantis.h"

FXIMPLEMENT(FileList, FXIconList, NULL, 0)

namespace {

// Rows of different kinds always compare 0: a sort never moves a row past
// a row of another kind.
int row_kind(const FXIconItem* row) {
  // Rows without data count as kind 0.
  void* data = row->getData();
  return data ? static_cast<const vn_query*>(data)->type : 0;
}

}  // namespace

FileList::FileList(FXComposite* p, FXObject* tgt, FXSelector sel, FXuint opts, FXint x, FXint y, FXint w, FXint h)
    : FXIconList(p, tgt, sel, opts, x, y, w, h) {}

void FileList::append_rows(const std::vector<FXIconItem*>& rows) {
  if (rows.empty()) return;
  // Checked before the append, because afterwards the count is never zero.
  const bool was_empty = items.no() == 0;
  items.append(reinterpret_cast<FXObject**>(const_cast<FXIconItem**>(rows.data())), static_cast<FXint>(rows.size()));
  if (was_empty && current < 0) {
    current = 0;
    if (hasFocus()) items[0]->setFocus(TRUE);
  }
  recalc();
}

void FileList::sort_rows() {
  FXIconListSortFunc func = getSortFunc();
  if (!func) return;
  // Kept as row pointers because the sort moves rows, and saved indices would then name other
  // rows; an index of -1 gives null and stays -1.
  FXIconItem* const current_row = current >= 0 ? items[current] : nullptr;
  FXIconItem* const anchor_row = anchor >= 0 ? items[anchor] : nullptr;
  FXIconItem* const extent_row = extent >= 0 ? items[extent] : nullptr;

  FXIconItem** rows = items.data();
  const FXint n = items.no();
  // a goes before b only when the function ranks b above a, for example func(b, a) == 1; ties give
  // false, so stable_sort keeps their order.
  auto before = [func](const FXIconItem* a, const FXIconItem* b) { return func(b, a) > 0; };
  std::vector<std::pair<FileListKey, FXIconItem*>> keyed;
  if (sort_key) keyed.reserve(static_cast<size_t>(n));
  auto keyed_before = [&before](const std::pair<FileListKey, FXIconItem*>& a,
                                const std::pair<FileListKey, FXIconItem*>& b) {
    // Keys order by number ascending, then by the text bytes (reversed when text_descending), and
    // only then by the sort function.
    if (a.first.number != b.first.number) return a.first.number < b.first.number;
    if (a.first.text && b.first.text) {
      FXint c = byte_compare(a.first.text, b.first.text);
      if (c != 0) return a.first.text_descending ? c > 0 : c < 0;
    }
    return before(a.second, b.second);
  };
  // Splits the rows into maximal runs of one kind and sorts each run in place: kinds 0,1,1,2 give
  // the runs [0,1), [1,3) and [3,4).
  for (FXint begin = 0; begin < n;) {
    FXint end = begin + 1;
    const int kind = row_kind(rows[begin]);
    while (end < n && row_kind(rows[end]) == kind) ++end;
    if (!sort_key) {
      std::stable_sort(rows + begin, rows + end, before);
    } else {
      keyed.clear();
      for (FXint i = begin; i < end; ++i) keyed.emplace_back(sort_key(rows[i]), rows[i]);
      std::stable_sort(keyed.begin(), keyed.end(), keyed_before);
      for (FXint i = begin; i < end; ++i) rows[i] = keyed[static_cast<size_t>(i - begin)].second;
    }
    begin = end;
  }
  // Finds each saved row at its new index.
  for (FXint i = 0; i < n; ++i) {
    if (rows[i] == current_row) current = i;
    if (rows[i] == anchor_row) anchor = i;
    if (rows[i] == extent_row) extent = i;
  }
  sortItems();
  recalc();
}
