/*
 * Locates the library file from the environment, normalizes paths by their text, tests whether a
 * path lies within a folder, collects catalogue files below a folder, stamps files so changes can
 * be detected, and creates missing parent folders. find_catalogue_files and make_folder_for both
 * start from absolute_path, so the paths they work on are absolute and free of "." and "..".
 */
#include "library/library_files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

const char EXTENSION[] = ".vantis";

bool ends_with_extension(const char* name) {
  const size_t n = std::strlen(name), e = sizeof EXTENSION - 1;
  // Requiring n > e keeps a file named just ".vantis" out.
  return n > e && std::memcmp(name + n - e, EXTENSION, e) == 0;
}

std::string parent_of(const std::string& file) {
  const size_t slash = file.rfind('/');
  if (slash == std::string::npos) return ".";
  // A file directly under the root has "/" as its parent, not an empty string. A name with no
  // slash belongs to the working directory.
  return slash == 0 ? "/" : file.substr(0, slash);
}

}  // namespace

std::string default_library_file() {
  const char* named = std::getenv("VANTIS_LIBRARY");
  if (named && *named) return named;
  const char* data = std::getenv("XDG_DATA_HOME");
  // XDG_DATA_HOME counts only when it is an absolute path; a relative one is ignored.
  if (data && data[0] == '/') return std::string(data) + "/vantis/library.sqlite3";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::string(home) + "/.local/share/vantis/library.sqlite3";
  return std::string();
}

std::string absolute_path(const std::string& path) {
  std::string full = path;
  if (full.empty() || full[0] != '/') {
    // getcwd fails with ERANGE when the buffer is too short. The buffer then doubles until the
    // path fits; any other failure returns the path unchanged.
    std::string cwd(4096, '\0');
    while (!getcwd(&cwd[0], cwd.size())) {
      if (errno != ERANGE) return path;
      cwd.resize(cwd.size() * 2);
    }
    cwd.resize(std::strlen(cwd.c_str()));
    full = cwd + "/" + path;
  }
  std::vector<std::string> parts;
  size_t at = 0;
  // Splits at slashes. The test at <= size lets the last component in, and it also lets an empty
  // part through after a trailing slash. ".." drops the last kept part and cannot climb above the
  // root, and empty parts from repeated slashes are skipped. For example, "/a//b/../c/." keeps a
  // and c and gives "/a/c".
  while (at <= full.size()) {
    size_t slash = full.find('/', at);
    if (slash == std::string::npos) slash = full.size();
    const std::string part = full.substr(at, slash - at);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = slash + 1;
  }
  std::string out;
  for (const std::string& part : parts) out += "/" + part;
  return out.empty() ? "/" : out;
}

bool path_within(const std::string& path, const std::string& dir) {
  if (path == dir) return true;
  if (dir == "/") return !path.empty() && path[0] == '/';
  // Checking for the slash after the prefix keeps "/ab" from counting as within "/a".
  return path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 && path[dir.size()] == '/';
}

int find_catalogue_files(const std::string& given, std::vector<std::string>& out) {
  const std::string root = absolute_path(given);
  struct stat st;
  if (stat(root.c_str(), &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) {
    out.push_back(root);
    return 0;
  }
  if (access(root.c_str(), R_OK | X_OK) != 0) return errno;
  // A stack of folders instead of recursion: folders may nest deeply.
  std::vector<std::string> folders{root};
  std::vector<std::string> found;
  while (!folders.empty()) {
    const std::string dir = folders.back();
    folders.pop_back();
    DIR* d = opendir(dir.c_str());
    if (!d) continue;
    while (const dirent* entry = readdir(d)) {
      const char* name = entry->d_name;
      if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
      const std::string path = dir == "/" ? "/" + std::string(name) : dir + "/" + name;
      struct stat link;
      // lstat does not follow links, so a link to a folder is never pushed and no loop can form.
      // The stat below does follow links, so a link to a regular file counts as the file.
      if (lstat(path.c_str(), &link) != 0) continue;
      if (S_ISDIR(link.st_mode)) {
        folders.push_back(path);
      } else if (ends_with_extension(name)) {
        struct stat target;
        if (stat(path.c_str(), &target) == 0 && S_ISREG(target.st_mode)) found.push_back(path);
      }
    }
    closedir(d);
  }
  // Folders come off the back of a stack, so the order in which files are found depends on the
  // readdir order. Sorting gives byte order of the paths.
  std::sort(found.begin(), found.end());
  out.insert(out.end(), found.begin(), found.end());
  return 0;
}

int file_stamp(const std::string& path, FileStamp& stamp) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return errno;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  stamp.device = static_cast<int64_t>(st.st_dev);
  stamp.inode = static_cast<int64_t>(st.st_ino);
  stamp.size = static_cast<int64_t>(st.st_size);
  // Seconds and nanoseconds combined into one count of nanoseconds.
  stamp.mtime_ns = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return 0;
}

int make_folder_for(const std::string& file) {
  const std::string folder = parent_of(absolute_path(file));
  struct stat st;
  if (stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  // Makes the missing parents first, recursing up to a folder that exists. EEXIST is accepted in
  // case the folder appeared in between.
  if (const int e = make_folder_for(folder)) return e;
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  return 0;
}
