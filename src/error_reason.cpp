/*
 * Maps system error numbers to string-table entries, with several numbers sharing one entry, and
 * joins a message, a path and a reason into the text shown.
 */
#include "error_reason.h"

#include <cerrno>
#include <cstring>

#include "i18n/i18n.h"

int error_reason_string(int err) {
  switch (err) {
    case ENOENT:
      return 394;
    case EACCES:
    case EPERM:
      return 395;
    case ENOSPC:
    case EDQUOT:
      return 396;
    case EROFS:
      return 397;
    case EFBIG:
      return 398;
    case EISDIR:
      return 399;
    case ENOTDIR:
      return 400;
    case EIO:
      return 401;
    case ENAMETOOLONG:
    case ELOOP:
      return 402;
    default:
      return 403;
  }
}

FXString error_reason(int err) {
  const int id = error_reason_string(err);
  // Only the catch-all entry is a format; its %s takes the system's own text for err.
  if (id != 403) return getstring(id);
  FXString reason;
  reason.format(getstring(403), std::strerror(err));
  return reason;
}

FXString with_reason(const FXString& message, const FXString& path, const FXString& reason) {
  return message + "\n" + path + ": " + reason;
}
