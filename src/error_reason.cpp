#include "error_reason.h"

#include <cerrno>
#include <cstring>

#include "i18n/i18n.h"

int error_reason_string(int err) {
  switch (err) {
    case ENOENT:
      return 1906;
    case EACCES:
    case EPERM:
      return 1907;
    case ENOSPC:
    case EDQUOT:
      return 1908;
    case EROFS:
      return 1909;
    case EFBIG:
      return 1910;
    case EISDIR:
      return 1911;
    case ENOTDIR:
      return 1912;
    case EIO:
      return 1913;
    case ENAMETOOLONG:
    case ELOOP:
      return 1914;
    default:
      return 1915;
  }
}

FXString error_reason(int err) {
  const int id = error_reason_string(err);
  if (id != 1915) return getstring(id);
  FXString reason;
  reason.format(getstring(1915), std::strerror(err));
  return reason;
}

FXString with_reason(const FXString& message, const FXString& path, const FXString& reason) {
  return message + "\n" + path + ": " + reason;
}
