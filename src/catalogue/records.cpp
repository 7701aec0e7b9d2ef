#include "catalogue/records.h"

#include "catalogue/display_text.h"
#include "unix.h"

namespace {
FXString time_text(FXint t) {
  FXString s;
  format_date(s, t);
  return s;
}
}  // namespace

// The date texts are formatted when a row is built rather than kept per file:
// three stored texts would cost more memory than the rest of the record.
FXString str_atime(const vn_file& f) { return time_text(f.utc_atime); }
FXString str_mtime(const vn_file& f) { return time_text(f.utc_mtime); }
FXString str_ctime(const vn_file& f) { return time_text(f.utc_ctime); }

FXString record_label(void* data) {
  FXString label;
  vn_text* name;
  vn_text* comment;
  if (record_texts(data, name, comment)) {
    append_readable(label, name->text(), name->length());
    if (!comment->empty()) label.append(" *");
  }
  return label;
}
