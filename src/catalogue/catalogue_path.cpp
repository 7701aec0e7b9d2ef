#include "catalogue/catalogue_path.h"

#include <cstring>

#include "ascii.h"
#include "i18n/i18n.h"

FXString with_catalogue_extension(const FXString& name) {
  const char* ext = getstring(7);
  const FXint ext_len = static_cast<FXint>(std::strlen(ext));
  const FXint len = name.length();
  const FXint tail = len < ext_len ? len : ext_len;
  const bool has_ext = tail == ext_len && ascii_iequals_n(name.text() + len - tail, ext, static_cast<size_t>(tail));
  return has_ext ? name : name + ext;
}
