#ifndef VANTIS_ERROR_REASON_H
#define VANTIS_ERROR_REASON_H

#include <fx.h>

// Why a file could not be read or written, in the user's words: the string
// table entry for the system error number err (no such file, permission
// denied, disk full, ...), or string 403 for one without an entry of its
// own, which names the number's system text.
int error_reason_string(int err);

// The reason for err as shown: its entry, with the system's text filled in
// for the catch-all one.
FXString error_reason(int err);

// An error message with, on a line of its own below it, the file's path and
// the reason: "message\npath: reason".
FXString with_reason(const FXString& message, const FXString& path, const FXString& reason);

#endif
