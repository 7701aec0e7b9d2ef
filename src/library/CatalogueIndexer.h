#ifndef VANTIS_LIBRARY_CATALOGUE_INDEXER_H
#define VANTIS_LIBRARY_CATALOGUE_INDEXER_H

// The entry sink that indexes a catalogue: fed by the same reader that loads
// a catalogue into the viewer's tree (read_catalogue_file), it keeps what
// the library stores instead of building tree items. Names and comments
// arrive in Base64 and are kept clear; each directory's mark state is derived
// as the tree derives it (catalogue/marking.h), and its size is the one the
// file gives, as a load keeps it. One catalogue per object; any thread.

#include <vector>

#include "catalogue/EntrySink.h"
#include "library/CatalogueContents.h"

struct BrandingTexts;

class CatalogueIndexer : public EntrySink {
 public:
  void open_dir(const DirEntry& dir) override;
  bool close_dir() override;
  void add_file(const FileEntry& file) override;
  void restart() override;

  // After the reader: the owner's texts and where the catalogue was scanned
  // from go with the entries. Takes what was gathered; the indexer is empty
  // afterwards.
  CatalogueContents finish(const BrandingTexts& texts);

 private:
  struct Open {
    size_t entry;
    uint32_t number;
    // The running state of its children, as in the tree's derivation: -1
    // none yet, 0 nothing marked, 1 partly, 2 fully.
    int state;
  };

  // Appends the clear text of a Base64 text to the arena; its place and length.
  void decode(const char* text, size_t n, uint32_t& at, uint32_t& len);
  IndexedEntry& add(const char* name, size_t name_len, const char* comment, size_t comment_len);
  void fold_child_state(int child);

  CatalogueContents contents;
  std::vector<Open> open;
  uint32_t dir_count = 0;
};

#endif
