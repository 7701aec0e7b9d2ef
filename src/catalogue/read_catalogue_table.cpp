#include "catalogue/read_catalogue_table.h"

#include <sys/stat.h>

#include <algorithm>

#include "catalogue/EntryTableSink.h"
#include "catalogue/catalogue_values.h"

namespace {
// A compressed catalogue holds some 10 to 50 bytes per entry, and its clear
// names and comments fewer than its compressed bytes: room reserved so is
// seldom outgrown, and what is reserved but not used costs no memory.
const size_t BYTES_PER_ENTRY = 8;
const size_t MOST_RESERVED = size_t(1) << 26;

// Tells the source at the first entry, when the reader has met it by then.
class SourceWatch : public EntrySink {
 public:
  SourceWatch(EntrySink& next, const BrandingTexts& texts, const std::function<void(const CatalogueSource&)>& told)
      : next(next), texts(texts), told(told) {}

  void open_dir(const DirEntry& dir) override {
    look();
    next.open_dir(dir);
  }
  bool close_dir() override { return next.close_dir(); }
  void restart() override { next.restart(); }
  void add_file(const FileEntry& file) override {
    look();
    next.add_file(file);
  }
  // At the end of the file, when it was not told before.
  void tell() {
    if (told && !said) told(texts.source);
    said = true;
  }

 private:
  void look() {
    if (!looked && texts.source.known) tell();
    looked = true;
  }

  EntrySink& next;
  const BrandingTexts& texts;
  const std::function<void(const CatalogueSource&)>& told;
  bool looked = false;
  bool said = false;
};
}  // namespace

ReadFailure read_catalogue_table(const char* path, EntryTable& table, BrandingTexts& texts, JobProgress* progress,
                                 const std::function<void(const CatalogueSource&)>& source_known) {
  struct stat st;
  if (stat(path, &st) == 0 && S_ISREG(st.st_mode)) {
    const size_t bytes = static_cast<size_t>(st.st_size);
    table.reserve(std::min(bytes / BYTES_PER_ENTRY, MOST_RESERVED), std::min(bytes, MOST_RESERVED * 16));
  }
  EntryTableSink sink(table, true);
  SourceWatch watch(sink, texts, source_known);
  const ReadFailure failure = read_catalogue_file(path, watch, texts, ReadLimits(), progress);
  if (failure != ReadFailure::none) return failure;
  decode_branding_texts(texts);
  table.finish();
  watch.tell();
  return failure;
}
