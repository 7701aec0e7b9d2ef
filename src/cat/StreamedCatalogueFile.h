#ifndef VANTIS_STREAMED_CATALOGUE_FILE_H
#define VANTIS_STREAMED_CATALOGUE_FILE_H

#include <fx.h>

#include <memory>

#include "branding.h"
#include "catalogue/CatalogueBuilder.h"
#include "catalogue/CatalogueSave.h"
#include "catalogue/SegmentCompressor.h"
#include "catalogue/SegmentedSave.h"

class CustomFXTreeList;

// A catalogue file written while a producer (a scan, an import) is still
// handing over its entries: sink() builds the tree in a window that is
// never created and compresses each finished part of the document on a
// thread of its own, so that writing costs little after the producer ends.
// The file goes through the viewer's safe save (a temporary file beside the
// target, flushed, then renamed): the target is replaced only by a complete
// catalogue, and nothing is left behind otherwise.
//
// Threads: construct, open() and finish() on one thread; sink() and write()
// on the producer's thread (which may be the same); stop() from any thread.
class StreamedCatalogueFile {
 public:
  StreamedCatalogueFile(FXApp* app, const BrandingTexts& texts, bool keep_empty_dirs = true);
  // Stops compressing and removes the temporary file unless finish() put it in place.
  ~StreamedCatalogueFile();
  StreamedCatalogueFile(const StreamedCatalogueFile&) = delete;
  StreamedCatalogueFile& operator=(const StreamedCatalogueFile&) = delete;

  // Opens the temporary file beside out and the scratch file the compressed
  // parts wait in; false when either cannot be made.
  bool open(const FXString& out);
  // The file being written, for a walk that must leave it out.
  int written_fd() const { return save.raw_fd(); }

  // After a successful open().
  EntrySink& sink() { return *segmented; }
  // After the producer has closed every directory: compresses what is
  // left and writes the whole file. False on a failure or after stop().
  bool write();
  // Compressing ends soon; write() then fails.
  void stop();
  // After write(), with its result: renames the complete file over the
  // target; false when it was not written or could not be put in place.
  bool finish(bool written);

 private:
  std::unique_ptr<FXMainWindow> holder;
  CustomFXTreeList* tree;
  CatalogueBuilder builder;
  BrandingTexts texts;
  CatalogueSave save;
  int scratch = -1;
  // Made by open(), around the scratch file.
  std::unique_ptr<SegmentCompressor> compressor;
  std::unique_ptr<SegmentedSave> segmented;
};

#endif
