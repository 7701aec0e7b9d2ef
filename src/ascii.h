#ifndef VANTIS_ASCII_H
#define VANTIS_ASCII_H

// Letter-case handling of names, extensions and attribute values: ASCII
// letters only, whatever the process locale says.

#include <cstddef>

inline char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// strcasecmp over ASCII letters: <0, 0 or >0.
inline int ascii_casecmp(const char* a, const char* b) {
  for (;; ++a, ++b) {
    unsigned char ca = static_cast<unsigned char>(ascii_lower(*a));
    unsigned char cb = static_cast<unsigned char>(ascii_lower(*b));
    if (ca != cb || !ca) return ca - cb;
  }
}

inline bool ascii_iequals(const char* a, const char* b) { return ascii_casecmp(a, b) == 0; }

// Compares n bytes ignoring ASCII case.
inline bool ascii_iequals_n(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  return true;
}

#endif
