/*
 * Turns byte counts into label text: a short form in powers of 1024, and the full digit-grouped
 * number the tree item uses.
 */
#include "visual/size_text.h"

#include <cstdio>

#include "widgets/CustomFXTreeItem.h"

std::string short_size(FXulong bytes) {
  static const char* const UNITS[] = {"B", "kB", "MB", "GB", "TB", "PB", "EB"};
  if (bytes < 1024) return std::to_string(bytes) + " B";
  int unit = 0;
  double value = static_cast<double>(bytes);
  // Divides until the value is below 1024 or the unit is EB. For example, 1536 bytes stops at 1.5
  // and prints "1,5 kB".
  while (value >= 1024 && unit < 6) {
    value /= 1024;
    ++unit;
  }
  char text[32];
  // One decimal while it tells something; 1023.96 kB rounds to "1024 kB".
  if (value < 99.95)
    std::snprintf(text, sizeof text, "%d,%d %s", static_cast<int>(value * 10 + 0.5) / 10,
                  static_cast<int>(value * 10 + 0.5) % 10, UNITS[unit]);
  else
    std::snprintf(text, sizeof text, "%d %s", static_cast<int>(value + 0.5), UNITS[unit]);
  return text;
}

std::string grouped_number(FXulong value) {
  // size_chars writes no terminating zero, so the length it returns is what bounds the string.
  char text[CustomFXTreeItem::SIZE_TEXT_MAX];
  return std::string(text, CustomFXTreeItem::size_chars(value, text));
}
