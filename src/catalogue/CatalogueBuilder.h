#ifndef VANTIS_CATALOGUE_BUILDER_H
#define VANTIS_CATALOGUE_BUILDER_H

#include "catalogue/EntrySink.h"

class CustomFXTreeItem;
class CustomFXTreeList;

// The one place where entries become a catalogue: each entry becomes a tree
// item of the target list with its record, both in the list's store, with the
// icon of its kind and mark; directories get dir_icon (their mark state is
// derived once the catalogue is complete). Entries go below the directory
// opened last, or at the top level. Used on one thread at a time, the one
// that owns the target (a staging list nobody shows while it is filled).
class CatalogueBuilder : public EntrySink {
 public:
  struct Options {
    // Names and comments arrive as a catalogue file holds them, in Base64:
    // they are stored so, and items stay unlabelled until the decoding pass
    // decodes them and calls label(). Otherwise they are clear bytes and each
    // item is labelled at once.
    bool encoded_texts = false;
    // A directory's size is the total of the file sizes anywhere below it
    // (saturating at the largest value) instead of the size given.
    bool total_sizes = false;
    // A directory that is empty when it closes is removed again, so one
    // holding only such directories goes too. The top level always stays.
    bool keep_empty_dirs = true;
  };

  CatalogueBuilder(CustomFXTreeList& target, const Options& options);

  void open_dir(const DirEntry& dir) override;
  bool close_dir() override;
  void add_file(const FileEntry& file) override;
  // Empties the target list (its store with it) and starts at the top level.
  void restart() override;

  // The directory item that new entries go into; null at the top level.
  CustomFXTreeItem* current() const { return cur_item; }
  // The item made by the last open_dir() or add_file().
  CustomFXTreeItem* last_item() const { return last; }

  // The label rule: the name, followed by " *" when the entry has a comment,
  // with ill-formed UTF-8 and control characters shown readably (the record
  // keeps its bytes). A plain name without a comment is shown from the
  // store, uncopied.
  static void label(CustomFXTreeItem& item);

 private:
  void append(CustomFXTreeItem* item);

  CustomFXTreeList& target;
  Options options;
  CustomFXTreeItem* cur_item = nullptr;
  CustomFXTreeItem* last = nullptr;
};

#endif
