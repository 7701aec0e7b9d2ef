/*
 * Locates a name's extension by scanning backward from its end, and copies it lower-cased into the
 * caller's buffer.
 */
#include "catalogue/file_extension.h"

#include "ascii.h"

bool find_extension(const char* name, size_t n, size_t& start, size_t& length) {
  for (size_t i = n; i-- > 0;) {
    const char c = name[i];
    // A space seen before any dot lies after the last dot, so "a.b c" has no extension.
    if (c == ' ') return false;
    if (c != '.') continue;
    const size_t tail = n - i - 1;
    if (i == 0 || tail == 0 || tail > MAX_EXTENSION) return false;
    start = i + 1;
    length = tail;
    return true;
  }
  return false;
}

size_t lower_extension(const char* name, size_t n, char* out) {
  size_t start = 0, length = 0;
  if (!find_extension(name, n, start, length)) length = 0;
  for (size_t i = 0; i < length; ++i) out[i] = ascii_lower(name[start + i]);
  out[length] = '\0';
  return length;
}
