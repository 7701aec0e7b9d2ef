#ifndef VANTIS_LIBRARY_LIBRARY_ERROR_H
#define VANTIS_LIBRARY_LIBRARY_ERROR_H

// A failure of the library file itself (not of one catalogue): it cannot be
// opened or written, it is damaged, it belongs to another program or to a
// newer Vantis. The library's operations throw it; the transaction under way
// is rolled back, so the library stays as it was before the operation's last
// complete step. what() is the user's message, ready to show.

#include <stdexcept>
#include <string>

class LibraryError : public std::runtime_error {
 public:
  enum class Kind {
    // The file or its folder cannot be opened or created.
    cannot_open,
    // Not a library: another program's database, or not a database at all.
    foreign,
    // Made by a newer Vantis whose layout this one does not know.
    newer,
    // A library whose contents are damaged.
    damaged,
    // The disk is full or the file reached its size limit.
    full,
    // The file or its folder may not be written.
    read_only,
    // Any other failure of the system or the database.
    other,
  };

  LibraryError(Kind kind, const std::string& message) : std::runtime_error(message), what_kind(kind) {}

  Kind kind() const { return what_kind; }
  // Rebuilding the library from its catalogue files is the remedy.
  bool needs_rebuild() const {
    return what_kind == Kind::foreign || what_kind == Kind::newer || what_kind == Kind::damaged;
  }

 private:
  Kind what_kind;
};

#endif
