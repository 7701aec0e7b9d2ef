#ifndef VANTIS_SEGMENTED_SAVE_H
#define VANTIS_SEGMENTED_SAVE_H

#include <cstddef>
#include <string>
#include <vector>

#include "branding.h"
#include "catalogue/EntrySink.h"

class CatalogueBuilder;
class CustomFXTreeItem;
class SegmentCompressor;

// An entry sink that passes every entry on to a CatalogueBuilder and, while
// the producer goes on, hands the finished parts of the catalogue's document
// to a SegmentCompressor: a directory's start tag holds the total size of
// everything below it, so nothing before a directory's end is final, but
// what lies inside it is. Each open directory gathers its finished
// children; once they amount to segment_entries entries they become a
// segment, and when a directory that was cut so ends, its start tag becomes
// a small segment of its own in front of them. The document written is the
// one the save jobs write for the same catalogue.
//
// Called on the producer's thread. The compressing threads read only items
// of finished directories, which nobody changes any more, and the links
// between them, never the last sibling's link to the next.
class SegmentedSave : public EntrySink {
 public:
  SegmentedSave(CatalogueBuilder& builder, SegmentCompressor& compressor, const BrandingTexts& texts,
                size_t segment_entries = 8192);

  void open_dir(const DirEntry& dir) override;
  bool close_dir() override;
  void add_file(const FileEntry& file) override;

  // After the producer has ended with every directory closed: hands over
  // the rest of the document and returns the order of its segments.
  std::vector<size_t> finish();

 private:
  struct Fragment {
    enum Kind { TEXT, START_TAG, END_TAG, ENTRIES } kind;
    // START_TAG: the directory; ENTRIES: the first and the last of a run of
    // siblings, each with everything below it.
    const CustomFXTreeItem* first;
    const CustomFXTreeItem* last;
    std::string text;
  };
  struct Level {
    std::vector<size_t> segments;
    std::vector<Fragment> run;
    size_t run_entries = 0;
    const CustomFXTreeItem* dir = nullptr;
  };

  void add_entries(Level& level, const CustomFXTreeItem* item, size_t entries);
  void hand_over(Level& level);

  CatalogueBuilder& builder;
  SegmentCompressor& compressor;
  size_t segment_entries;
  // levels[0] is the document around the entries.
  std::vector<Level> levels;
};

#endif
