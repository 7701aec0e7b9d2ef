#ifndef VANTIS_LIBRARY_VIEW_H
#define VANTIS_LIBRARY_VIEW_H

#include <fx.h>

#include <cstdint>
#include <string>

// What the library window asks of the main window: to show an entry that a
// search of the library found, in its catalogue. GUI thread only.
class LibraryView {
 public:
  virtual ~LibraryView() {}

  // Opens the catalogue file (asking first about unsaved changes, as a load
  // does) unless it is the one on screen, then shows the entry at place
  // number in document order whose path is path, as the search window shows
  // a result. False when the catalogue was not opened or the entry is not
  // in it (the user has been told).
  virtual bool open_library_entry(const FXString& catalogue, uint32_t number, const std::string& path) = 0;
};

#endif
