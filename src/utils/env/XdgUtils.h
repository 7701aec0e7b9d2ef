#ifndef VANTIS_XDG_UTILS_H
#define VANTIS_XDG_UTILS_H

#include <string>

// Finds the desktop's "xdg-open" tool.
class XdgUtils {
 public:
  XdgUtils() = default;
  virtual ~XdgUtils() = default;

  // The full path of xdg-open from the directories of PATH, searched in
  // order (the standard system directories when PATH is unset); empty when
  // there is none. The result is kept in xdg_open.
  const std::string& locate();

  std::string xdg_open;
};

#endif
