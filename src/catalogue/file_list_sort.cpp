#include "catalogue/file_list_sort.h"

#include "vantis.h"

namespace {

// 1 when x belongs after y in the chosen direction, else 0.
template <class T>
FXint after(T x, T y, bool ascending) {
  return (ascending ? x > y : x < y) ? 1 : 0;
}

FXint file_time(const vn_file& f, SortTime which) {
  switch (which) {
    case SORT_ATIME: return f.utc_atime;
    case SORT_MTIME: return f.utc_mtime;
    case SORT_CTIME: return f.utc_ctime;
  }
  return 0;
}

}  // namespace

FXint byte_compare(const char* a, const char* b) {
  const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
  while (*x && *x == *y) {
    ++x;
    ++y;
  }
  return static_cast<FXint>(*x) - static_cast<FXint>(*y);
}

FXint name_sort_func(const FXIconItem* a, const FXIconItem* b, bool ascending) {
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
