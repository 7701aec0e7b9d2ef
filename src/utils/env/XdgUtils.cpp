#include "utils/env/XdgUtils.h"

#include <unistd.h>

#include <cstdlib>

const std::string& XdgUtils::locate() {
  xdg_open.clear();
  const char* env = std::getenv("PATH");
  std::string path = env && *env ? env : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    std::string dir = path.substr(start, end - start);
    // An empty entry or a relative one would make the tool depend on the
    // current directory; only absolute directories are searched.
    if (!dir.empty() && dir[0] == '/') {
      std::string candidate = dir + "/xdg-open";
      if (access(candidate.c_str(), X_OK) == 0) {
        xdg_open = candidate;
        break;
      }
    }
    start = end + 1;
  }
  return xdg_open;
}
