/*
 * Orders file-list rows by name, size or a chosen time, both as comparison functions and as
 * precomputed keys. Each comparison first takes the rows' records with as_file and as_dir and
 * gives 0 to rows of different kinds. Each key function turns a row into a FileListKey whose
 * number already carries the direction. The wrappers at the end bind key and direction into the
 * list's plain signatures.
 */
#include "catalogue/file_list_sort.h"

#include <cstdint>

#include "vantis.h"

namespace {

// 1 when x belongs after y in the chosen direction, else 0.
template <class T>
FXint after(T x, T y, bool ascending) {
  // Gives only 0 or 1, never a negative value, so a pair in order and an equal pair both compare
  // 0.
  return (ascending ? x > y : x < y) ? 1 : 0;
}

FXint file_time(const vn_file& f, SortTime which) {
  switch (which) {
    case SORT_ATIME: return f.utc_atime;
    case SORT_MTIME: return f.utc_mtime;
    case SORT_CTIME: return f.utc_ctime;
  }
  // A value of which outside the enum falls through the switch and yields 0.
  return 0;
}

// The first eight bytes of text as a big-endian number, zeros after its end:
// two texts compare byte-wise as their prefixes do wherever those differ.
FXulong prefix_number(const char* text) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  FXulong key = 0;
  int i = 0;
  // For "ab" the loop leaves key 0x6162 with i = 2, and the shift moves it up to
  // 0x6162000000000000. A name of eight bytes or more keeps its first eight unshifted.
  for (; i < 8 && p[i]; ++i) key = (key << 8) | p[i];
  return key << (8 * (8 - i));
}

// Complementing reverses unsigned order, so descending keys still sort ascending: ~0 lands after
// ~5.
FXulong directed(FXulong key, bool ascending) { return ascending ? key : ~key; }

}  // namespace

FXint byte_compare(const char* a, const char* b) {
  const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
  // Stops at the first differing byte or at a's terminator. If b ends first, *y is 0, which
  // differs from *x, so the loop exits there.
  while (*x && *x == *y) {
    ++x;
    ++y;
  }
  return static_cast<FXint>(*x) - static_cast<FXint>(*y);
}

FXint name_sort_func(const FXIconItem* a, const FXIconItem* b, bool ascending) {
  // Descending swaps the operands, so the result keeps its full difference rather than being
  // reduced to 0 or 1 as in after.
  if (!ascending) {
    const FXIconItem* t = a;
    a = b;
    b = t;
  }
  void* da = a->getData();
  void* db = b->getData();
  const vn_file* fa = as_file(da);
  const vn_file* fb = as_file(db);
  if (fa && fb) return byte_compare(fa->name.text(), fb->name.text());
  if (as_dir(da) && as_dir(db)) return byte_compare(a->getText().text(), b->getText().text());
  return 0;
}

FXint size_sort_func(const FXIconItem* a, const FXIconItem* b, bool ascending) {
  void* da = a->getData();
  void* db = b->getData();
  const vn_file* fa = as_file(da);
  const vn_file* fb = as_file(db);
  if (fa && fb) return after(fa->size, fb->size, ascending);
  const vn_dir* ga = as_dir(da);
  const vn_dir* gb = as_dir(db);
  if (ga && gb) return after(ga->size, gb->size, ascending);
  return 0;
}

FXint time_sort_func(const FXIconItem* a, const FXIconItem* b, bool ascending, SortTime which) {
  const vn_file* fa = as_file(a->getData());
  const vn_file* fb = as_file(b->getData());
  if (fa && fb) return after(file_time(*fa, which), file_time(*fb, which), ascending);
  return 0;
}

FileListKey name_sort_key(const FXIconItem* row, bool ascending) {
  FileListKey key;
  void* data = row->getData();
  if (const vn_file* f = as_file(data))
    key.text = f->name.text();
  else if (as_dir(data))
    key.text = row->getText().text();
  else
    return key;
  // The text breaks ties between names that share their first eight bytes. Its direction travels
  // in text_descending.
  key.number = directed(prefix_number(key.text), ascending);
  key.text_descending = !ascending;
  return key;
}

FileListKey size_sort_key(const FXIconItem* row, bool ascending) {
  FileListKey key;
  void* data = row->getData();
  if (const vn_file* f = as_file(data))
    key.number = directed(f->size, ascending);
  else if (const vn_dir* d = as_dir(data))
    key.number = directed(d->size, ascending);
  // A row that is neither file nor directory keeps number 0 and no text.
  return key;
}

FileListKey time_sort_key(const FXIconItem* row, bool ascending, SortTime which) {
  // For example, -1 becomes 2147483647 and 0 becomes 2147483648, keeping the order across the
  // sign. Directories keep number 0.
  FileListKey key;
  // Signed seconds shifted into unsigned order.
  if (const vn_file* f = as_file(row->getData()))
    key.number = directed(static_cast<FXulong>(static_cast<FXlong>(file_time(*f, which)) - INT32_MIN), ascending);
  return key;
}

// Fixed-direction wrappers with the two-argument signature that FXIconList::setSortFunc takes.
FXint name_sort_func_asc(const FXIconItem* a, const FXIconItem* b) { return name_sort_func(a, b, true); }
FXint name_sort_func_desc(const FXIconItem* a, const FXIconItem* b) { return name_sort_func(a, b, false); }
FXint size_sort_func_asc(const FXIconItem* a, const FXIconItem* b) { return size_sort_func(a, b, true); }
FXint size_sort_func_desc(const FXIconItem* a, const FXIconItem* b) { return size_sort_func(a, b, false); }
FXint mtime_sort_func_asc(const FXIconItem* a, const FXIconItem* b) { return time_sort_func(a, b, true, SORT_MTIME); }
FXint mtime_sort_func_desc(const FXIconItem* a, const FXIconItem* b) { return time_sort_func(a, b, false, SORT_MTIME); }
FXint ctime_sort_func_asc(const FXIconItem* a, const FXIconItem* b) { return time_sort_func(a, b, true, SORT_CTIME); }
FXint ctime_sort_func_desc(const FXIconItem* a, const FXIconItem* b) { return time_sort_func(a, b, false, SORT_CTIME); }
FXint atime_sort_func_asc(const FXIconItem* a, const FXIconItem* b) { return time_sort_func(a, b, true, SORT_ATIME); }
FXint atime_sort_func_desc(const FXIconItem* a, const FXIconItem* b) { return time_sort_func(a, b, false, SORT_ATIME); }

// Key counterparts of the wrappers above, matching FileListSortKey.
FileListKey name_sort_key_asc(const FXIconItem* row) { return name_sort_key(row, true); }
FileListKey name_sort_key_desc(const FXIconItem* row) { return name_sort_key(row, false); }
FileListKey size_sort_key_asc(const FXIconItem* row) { return size_sort_key(row, true); }
FileListKey size_sort_key_desc(const FXIconItem* row) { return size_sort_key(row, false); }
FileListKey mtime_sort_key_asc(const FXIconItem* row) { return time_sort_key(row, true, SORT_MTIME); }
FileListKey mtime_sort_key_desc(const FXIconItem* row) { return time_sort_key(row, false, SORT_MTIME); }
FileListKey ctime_sort_key_asc(const FXIconItem* row) { return time_sort_key(row, true, SORT_CTIME); }
FileListKey ctime_sort_key_desc(const FXIconItem* row) { return time_sort_key(row, false, SORT_CTIME); }
FileListKey atime_sort_key_asc(const FXIconItem* row) { return time_sort_key(row, true, SORT_ATIME); }
FileListKey atime_sort_key_desc(const FXIconItem* row) { return time_sort_key(row, false, SORT_ATIME); }
