/*
 * Works out where a folder lives: its real path, the host name, the file system's size and free
 * space, and the UUID and label of that file system. probe resolves the folder and fills in the
 * plain facts. identify then finds the mount's source device in the mount table, looks for it
 * among the by-uuid and by-label links, and asks the block device library for whatever is still
 * missing. other_file_system compares two such records by UUID.
 */
#include "scan/SourceProbe.h"

#include <blkid.h>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "debug.h"

namespace {

std::string real_path(const std::string& path) {
  // realpath with a null buffer returns memory from malloc, so it is released with free; a failed
  // resolution gives an empty string.
  std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
  return real ? std::string(real.get()) : std::string();
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The mount table writes a blank, a tab, a line feed and a backslash as
// three octal digits after a backslash.
std::string unescape_octal(const std::string& field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    // Three characters must follow the backslash, the first of them 0 to 3, so the value fits a
    // byte: "\040" gives 32, a blank. A backslash without a full escape is copied as it is.
    if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3' && field[i + 2] >= '0' &&
        field[i + 2] <= '7' && field[i + 3] >= '0' && field[i + 3] <= '7') {
      out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

// The link names of by-label write unsafe bytes as "\x" and two hex digits.
std::string unescape_hex(const std::string& name) {
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    // "My\x20Disk" gives "My Disk"; a backslash not followed by x and two hex digits stays as it
    // is.
    if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' && hex_value(name[i + 2]) >= 0 &&
        hex_value(name[i + 3]) >= 0) {
      out += static_cast<char>(hex_value(name[i + 2]) * 16 + hex_value(name[i + 3]));
      i += 3;
    } else {
      out += name[i];
    }
  }
  return out;
}

// The device the file system with device numbers dev is mounted from, as
// the mount table gives it: the mount whose mount point is the longest
// one above path.
std::string mount_source(const std::string& table, const std::string& path, uint64_t dev) {
  std::ifstream in(table);
  std::string line;
  std::string best_source;
  size_t best_length = 0;
  bool found = false;
  const std::string numbers = std::to_string(major(dev)) + ":" + std::to_string(minor(dev));
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string id, parent, devnum, root, point;
    // The fields are mount id, parent id, major:minor, root and mount point; lines of other
    // devices are skipped.
    if (!(fields >> id >> parent >> devnum >> root >> point) || devnum != numbers) continue;
    std::string field;
    // Skips the optional fields, whose number varies, up to the "-" that comes before the file
    // system type and the source.
    while (fields >> field && field != "-") {
    }
    std::string type, source;
    if (!(fields >> type >> source)) continue;
    const std::string mount_point = unescape_octal(point);
    // A mount point is above path when it equals path or is a prefix of it ending at a slash:
    // "/data" is above "/data/x" but not above "/database".
    const bool above = mount_point == "/" || path == mount_point ||
                       (path.compare(0, mount_point.size(), mount_point) == 0 && path[mount_point.size()] == '/');
    // A mount point shorter than the best so far is ignored; at equal length the later line
    // replaces the earlier one.
    if (!above || (found && mount_point.size() < best_length)) continue;
    found = true;
    best_length = mount_point.size();
    best_source = unescape_octal(source);
  }
  return best_source;
}

// Closes a directory stream when it goes.
struct DirStream {
  DIR* d;
  ~DirStream() {
    if (d) closedir(d);
  }
};

// The name of the link in folder that leads to device, or empty.
std::string link_to(const std::string& folder, const std::string& device) {
  DirStream dir{opendir(folder.c_str())};
  if (!dir.d) return std::string();
  while (dirent* e = readdir(dir.d)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    // Each link is resolved and compared with the resolved device path; the first match in
    // directory order wins.
    if (real_path(folder + "/" + name) == device) return name;
  }
  return std::string();
}

// What the block device library reads from the device's superblock.
void read_device(const std::string& device, CatalogueSource& source) {
  struct stat st;
  // Only a block device is probed, so a source that resolves to anything else is never opened.
  if (stat(device.c_str(), &st) != 0 || !S_ISBLK(st.st_mode)) return;
  blkid_probe probe = blkid_new_probe_from_filename(device.c_str());
  if (!probe) return;
  blkid_probe_enable_superblocks(probe, 1);
  blkid_probe_set_superblocks_flags(probe, BLKID_SUBLKS_UUID | BLKID_SUBLKS_LABEL);
  if (blkid_do_safeprobe(probe) == 0) {
    const char* value = nullptr;
    // Values already found from the links are kept; the superblock fills only what is still empty.
    if (source.fs_uuid.empty() && blkid_probe_lookup_value(probe, "UUID", &value, nullptr) == 0 && value)
      source.fs_uuid = value;
    if (source.fs_label.empty() && blkid_probe_lookup_value(probe, "LABEL", &value, nullptr) == 0 && value)
      source.fs_label = value;
  }
  blkid_free_probe(probe);
}

}  // namespace

SourceProbe::SourceProbe() {}

SourceProbe::SourceProbe(const Places& places) : places(places) {}

int SourceProbe::probe(const std::string& dir, CatalogueSource& source) const {
  // The record is reset and stamped before any check, so a failed probe leaves a default record
  // with only scan_time set.
  source = CatalogueSource();
  source.scan_time = static_cast<int64_t>(std::time(nullptr));
  const std::string path = real_path(dir);
  // A failed realpath returns its errno, or ENOENT when errno is zero.
  if (path.empty()) return errno ? errno : ENOENT;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  source.known = true;
  source.path = path.c_str();
  char host[HOST_NAME_MAX + 1] = {};
  // The buffer is zeroed and one byte is held back, so host stays terminated even when the name is
  // cut.
  if (gethostname(host, sizeof host - 1) == 0) source.host = host;
  struct statvfs vfs;
  if (statvfs(path.c_str(), &vfs) == 0) {
    source.space_known = true;
    // f_bavail counts the blocks an unprivileged user may still use; 1000 blocks of 4096 bytes
    // give 4096000.
    source.total_bytes = static_cast<uint64_t>(vfs.f_blocks) * vfs.f_frsize;
    source.free_bytes = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
  }
  identify(path, st.st_dev, source);
  DBG_LOG("source %s: uuid '%s', label '%s'", log_escape(path.c_str()).c_str(),
          log_escape(source.fs_uuid.text()).c_str(), log_escape(source.fs_label.text()).c_str());
  return 0;
}

void SourceProbe::identify(const std::string& path, uint64_t dev, CatalogueSource& source) const {
  const std::string from = mount_source(places.mount_table, path, dev);
  // Only a source that is a path is looked up, so one such as "tmpfs" leaves UUID and label empty.
  // A path that cannot be resolved is compared as written.
  if (from.empty() || from[0] != '/') return;
  std::string device = real_path(from);
  if (device.empty()) device = from;
  source.fs_uuid = link_to(places.by_uuid, device).c_str();
  source.fs_label = unescape_hex(link_to(places.by_label, device)).c_str();
  if (places.read_devices && (source.fs_uuid.empty() || source.fs_label.empty())) read_device(device, source);
}

// False when the recorded source was unknown or had no UUID; otherwise any difference counts,
// including an empty UUID now.
bool SourceProbe::other_file_system(const CatalogueSource& recorded, const CatalogueSource& now) {
  return recorded.known && !recorded.fs_uuid.empty() && now.fs_uuid != recorded.fs_uuid;
}
