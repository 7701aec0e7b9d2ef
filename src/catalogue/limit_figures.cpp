/*
 * Formats sizes and counts for the messages that name the reader's limits.
 */
#include "catalogue/limit_figures.h"

#include <cstdio>

FXString bytes_figure(uint64_t bytes) {
  static const char* const UNITS[] = {"B", "KB", "MB", "GB", "TB"};
  int unit = 0;
  double value = static_cast<double>(bytes);
  // Divides by 1024 at most up to TB. For example, 12000000000 bytes gives 11.18 GB, printed as
  // "11,2 GB".
  while (value >= 1024 && unit < 4) {
    value /= 1024;
    ++unit;
  }
  char text[32];
  // A whole value prints without decimals: 16777216 bytes is exactly "16 MB".
  if (value == static_cast<double>(static_cast<uint64_t>(value))) {
    std::snprintf(text, sizeof text, "%llu %s", static_cast<unsigned long long>(value), UNITS[unit]);
  } else {
    std::snprintf(text, sizeof text, "%.1f %s", value, UNITS[unit]);
    for (char* c = text; *c; ++c)
      if (*c == '.') *c = ',';
  }
  return text;
}

FXString count_figure(uint64_t n) {
  FXString digits = FXStringVal(static_cast<FXulong>(n), 10);
  FXString out;
  const FXint len = digits.length();
  for (FXint i = 0; i < len; ++i) {
    // A space goes before each digit that starts a group of three counted from the right: in
    // "250000" one goes before index 3.
    if (i && (len - i) % 3 == 0) out.append(' ');
    out.append(digits[i]);
  }
  return out;
}
