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
// segment. When a directory that was cut so ends, its start tag goes in front
// of its segments, gathered with the start tags of the directories around it
// that end the same way, so that a chain of 100,000 nested directories costs
// a few segments, not one per level. The document written is the one the
// save jobs write for the same catalogue.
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

  // The texts of the document's head, until finish(): an update learns
  // some of them only from the finished catalogue.
  void set_texts(const BrandingTexts& texts);
  // Starts the catalogue and its document again. The segments already
  // handed to the compressor stay there unused: finish() leaves them out
  // of the order it returns.
  void restart() override;

  // After the producer has ended with every directory closed: hands over
  // the rest of the document and returns the order of its segments. The
  // head, with the texts, is a segment of its own at the front.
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
  // What an open directory holds: prefix, segments and run in this order;
  // while there are no segments, everything is in run. The prefix grows at
  // its front, so it is kept last fragment first. (No deques: 100,000 open
  // levels of empty deques would cost a hundred megabytes.)
  struct Level {
    std::vector<Fragment> prefix_reversed;
    size_t prefix_entries = 0;
    std::vector<size_t> segments;
    std::vector<Fragment> run;
    size_t run_entries = 0;
    const CustomFXTreeItem* dir = nullptr;
  };

  void add_entries(Level& level, const CustomFXTreeItem* item, size_t entries);
  // The run becomes the last segment; the prefix the first.
  void hand_over(Level& level);
  void hand_over_prefix(Level& level);
  size_t compress(std::vector<Fragment> fragments);

  CatalogueBuilder& builder;
  SegmentCompressor& compressor;
  size_t segment_entries;
  BrandingTexts head_texts;
  // levels[0] is the document around the entries.
  std::vector<Level> levels;
};

#endif
