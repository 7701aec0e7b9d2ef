/*
 * Three path helpers for loading and saving catalogues, which share no state. One appends the
 * catalogue extension unless the name already ends with it in any case. One picks the path a file
 * dialog starts from. One uses stat device and inode numbers to tell whether a save target is an
 * existing file other than the catalogue's own.
 */
#include "catalogue/catalogue_path.h"

#include <sys/stat.h>

#include <cstring>

#include "ascii.h"
#include "i18n/i18n.h"

FXString with_catalogue_extension(const FXString& name) {
  const char* ext = getstring(7);
  const FXint ext_len = static_cast<FXint>(std::strlen(ext));
  const FXint len = name.length();
  // tail is the shorter of the two lengths, so the comparison never reads before the name's start;
  // a one-byte name against a longer extension gives has_ext false.
  const FXint tail = len < ext_len ? len : ext_len;
  const bool has_ext = tail == ext_len && ascii_iequals_n(name.text() + len - tail, ext, static_cast<size_t>(tail));
  return has_ext ? name : name + ext;
}

FXString file_dialog_start(const FXString& catalogue_file, const FXString& last_folder) {
  if (!catalogue_file.empty()) return FXPath::absolute(catalogue_file);
  FXString folder = last_folder.empty() ? FXSystem::getCurrentDirectory() : FXPath::absolute(last_folder);
  // An empty folder becomes "/".
  if (folder.empty() || folder[folder.length() - 1] != '/') folder.append('/');
  return folder;
}

bool replaces_another_file(const FXString& target, const FXString& own_file) {
  struct stat t;
  if (stat(target.text(), &t) != 0 || S_ISDIR(t.st_mode)) return false;
  struct stat own;
  // With no own file, or one that stat cannot reach, any existing target counts as another file.
  if (own_file.empty() || stat(own_file.text(), &own) != 0) return true;
  // The same device and inode mean the same file, however the two paths are spelled.
  return t.st_dev != own.st_dev || t.st_ino != own.st_ino;
}
