/*
 * Formats library catalogues and search results as tab-separated rows for list widgets, and holds
 * the results of a library search. append moves in new results and any newly seen catalogues and
 * adds their sizes to a total that saturates instead of wrapping. sort reorders the results by one
 * key.
 */
#include "LibraryResults.h"

#include <algorithm>
#include <climits>
#include <limits>

#include "catalogue/display_text.h"
#include "catalogue/file_list_sort.h"
#include "i18n/i18n.h"
#include "unix.h"
#include "widgets/CustomFXTreeItem.h"

namespace {

FXString size_text(uint64_t value) {
  FXString out;
  return CustomFXTreeItem::getSizeString(value, out);
}

FXString date_text(int64_t seconds) {
  FXString out;
  // The display's dates are the catalogue's 32-bit times.
  if (seconds >= INT_MIN && seconds <= INT_MAX) format_date(out, static_cast<FXint>(seconds));
  return out;
}

FXString readable(const std::string& bytes) {
  FXString out;
  append_readable(out, bytes.data(), bytes.size());
  return out;
}

FXString state_text(const LibraryCatalogue& c) {
  FXString out;
  switch (c.state) {
    case CatalogueState::pending: return getstring(361);
    case CatalogueState::indexed: return getstring(362);
    case CatalogueState::missing: return getstring(363);
    case CatalogueState::failed: out.format(getstring(364), c.error.c_str()); break;
  }
  // A message of several lines goes into one cell.
  return out.substitute('\n', ' ');
}

}  // namespace

FXString disc_text(const LibraryCatalogue& c) {
  // A catalogue without a disk name is named by the last part of its path, e.g.
  // "/data/cat/backup.vn" gives "backup.vn"; a path without '/' is used whole.
  if (!c.disk.empty()) return readable(c.disk);
  const size_t slash = c.path.rfind('/');
  return readable(slash == std::string::npos ? c.path : c.path.substr(slash + 1));
}

FXString catalogue_row_text(const LibraryCatalogue& c) {
  FXString text = readable(c.disk);
  text.append('\t');
  text.append(readable(c.user));
  text.append('\t');
  // Counts exist only once the catalogue is indexed; otherwise the entries and bytes cells stay
  // empty, and the extra tab keeps the later columns in place.
  if (c.indexed_at) {
    text.append(size_text(c.entries()));
    text.append('\t');
    text.append(size_text(c.bytes));
  } else {
    text.append('\t');
  }
  text.append('\t');
  // Scan time needs a known source; free space also needs space_known.
  if (c.source.known) text.append(date_text(c.source.scan_time));
  text.append('\t');
  if (c.source.known && c.source.space_known) text.append(size_text(c.source.free_bytes));
  text.append('\t');
  if (c.indexed_at) text.append(date_text(c.indexed_at));
  text.append('\t');
  text.append(state_text(c));
  text.append('\t');
  text.append(readable(c.path));
  return text;
}

void LibraryResults::clear() {
  results.clear();
  known.clear();
  total_size = 0;
}

void LibraryResults::append(std::vector<LibrarySearcher::Result>& found,
                            const std::vector<LibraryCatalogue>& catalogues) {
  // known only grows: catalogues past its current length are appended, and those it already holds
  // are not replaced.
  if (catalogues.size() > known.size()) known.insert(known.end(), catalogues.begin() + known.size(), catalogues.end());
  for (LibrarySearcher::Result& r : found) {
    // The total saturates instead of wrapping: with total_size at max-5 and r.size 10, it becomes
    // max.
    if (total_size > std::numeric_limits<uint64_t>::max() - r.size)
      total_size = std::numeric_limits<uint64_t>::max();
    else
      total_size += r.size;
    // Results are moved out of found, and found is cleared, so the caller's vector is left empty
    // for the next batch.
    results.push_back(std::move(r));
  }
  found.clear();
}

std::string LibraryResults::path(size_t i) const {
  const LibrarySearcher::Result& r = results[i];
  // A result with an empty dir_path is just its name; otherwise the path is "dir/name".
  return r.dir_path.empty() ? r.name : r.dir_path + "/" + r.name;
}

FXString LibraryResults::row_text(size_t i) const {
  const LibrarySearcher::Result& r = results[i];
  FXString text = readable(r.name);
  text.append('\t');
  text.append(disc_text(catalogue_of(i)));
  text.append('\t');
  text.append(readable(path(i)));
  text.append('\t');
  text.append(size_text(r.size));
  text.append('\t');
  // Directories get no date cell.
  if (!r.is_dir) text.append(date_text(r.mtime));
  return text;
}

void LibraryResults::sort(Key key, bool ascending) {
  // Each result becomes a number, a text and its index. Each key fills one field and leaves the
  // other at 0 or empty, so comparisons come down to that one field.
  struct Keyed {
    int64_t number;
    std::string text;
    size_t index;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(results.size());
  for (size_t i = 0; i < results.size(); ++i) {
    const LibrarySearcher::Result& r = results[i];
    Keyed k{0, std::string(), i};
    switch (key) {
      case Key::NAME: k.text = r.name; break;
      case Key::DISC: k.text = disc_text(catalogue_of(i)).text(); break;
      case Key::PATH: k.text = path(i); break;
      // Sizes beyond 2^63 keep their order when shifted into signed range.
      case Key::SIZE: k.number = static_cast<int64_t>(r.size - (static_cast<uint64_t>(1) << 63)); break;
      // Directories take the lowest possible time, so in ascending order they come before every
      // file.
      case Key::MTIME: k.number = r.is_dir ? LLONG_MIN : r.mtime; break;
    }
    keyed.push_back(std::move(k));
  }
  auto before = [](const Keyed& a, const Keyed& b) {
    // Numbers first, then the texts by bytes; equal keys keep their earlier order through
    // stable_sort.
    if (a.number != b.number) return a.number < b.number;
    return byte_compare(a.text.c_str(), b.text.c_str()) < 0;
  };
  if (ascending)
    std::stable_sort(keyed.begin(), keyed.end(), before);
  else
    std::stable_sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) { return before(b, a); });
  std::vector<LibrarySearcher::Result> sorted;
  sorted.reserve(results.size());
  // Results are moved in key order into a new vector, which then replaces the old one.
  for (const Keyed& k : keyed) sorted.push_back(std::move(results[k.index]));
  results.swap(sorted);
}
