/*
 * Builds a hit's path; the slash follows only a nonempty dir_path.
 */
#include "library/LibraryHit.h"

std::string LibraryHit::path() const {
  std::string out;
  if (dir_path && !dir_path->empty()) {
    out = *dir_path;
    out.push_back('/');
  }
  out.append(name, name_len);
  return out;
}
