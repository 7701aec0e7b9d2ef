#ifndef VANTIS_CATALOGUE_SCAN_H
#define VANTIS_CATALOGUE_SCAN_H

#include <fx.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "branding.h"
#include "catalogue/CatalogueBuilder.h"
#include "scan/DirectoryScanner.h"
#include "scan/SystemFileSystem.h"

class CatalogueUpdate;
class CustomFXTreeList;
class HashingSink;

// One scan of a directory into a new catalogue for the viewer. The walk runs
// on a worker thread that this object starts, and joins before it is
// destroyed (a scan still running is cancelled first); the worker touches
// only the staging tree, which belongs to a window that is never created, so
// nothing lays it out or paints it. The GUI thread watches counts() and
// finished() (a timer, not a signal) and only after join() reads result()
// or calls commit(), which puts the catalogue in place as a load does.
// Construct, use and destroy it on the GUI thread, after the application's
// create().
//
// With checksums, every regular file's content is read for its checksum
// (HashingSink). An update (CatalogueUpdate) carries the old catalogue's
// comments, marks and checksums over while the walk goes on and compares
// the two on the worker once the walk is complete; it must outlive the
// scan.
class CatalogueScan {
 public:
  // Walks through fs, or the real file system when it is null.
  explicit CatalogueScan(FXApp* app, ScanFileSystem* fs = nullptr);
  ~CatalogueScan();
  CatalogueScan(const CatalogueScan&) = delete;
  CatalogueScan& operator=(const CatalogueScan&) = delete;

  // Starts walking dir on the worker thread; once only. False when the
  // thread cannot be started. The source of dir is recorded first.
  bool start(const std::string& dir, const ScanOptions& options, bool checksums = false,
             CatalogueUpdate* update = nullptr);

  // The walk stops before its next entry until resume(); cancel() ends it.
  void pause();
  void resume();
  void cancel();
  bool is_paused() const;

  ScanCounts counts() const;
  // The worker has ended: join() returns at once.
  bool finished() const { return done.load(std::memory_order_acquire); }
  void join();

  // After join(). The walk could not begin when !result().started.
  const ScanResult& result() const { return outcome; }
  // The catalogue ran out of memory; what was walked is dropped.
  bool out_of_memory() const { return oom; }
  // The scan started, ran to its end and was joined: a catalogue to commit.
  bool complete() const;

  // Where the scanned folder lies, found when the scan started.
  const CatalogueSource& source() const { return found_source; }

  // After a complete scan: visible takes the new catalogue (its old items and
  // store are released) with its directory marks derived (which sets dirty),
  // and the global branding texts become texts (empty ones for a new
  // catalogue) with the scan's source.
  void commit(CustomFXTreeList& visible, BrandingTexts texts = BrandingTexts());

  // The text of the error box after a scan that could not read some
  // entries: string 76 with their number, then the first max_paths paths,
  // shown readably, and "…" when there are more.
  static FXString problems_text(const ScanResult& result, size_t max_paths = 5);

 private:
  void run(std::string dir);
  CatalogueBuilder::Options builder_options() const;
  bool scanner_cancelled() const;

  std::unique_ptr<FXMainWindow> holder;
  CustomFXTreeList* list;
  SystemFileSystem system_fs;
  ScanFileSystem* fs;
  std::unique_ptr<DirectoryScanner> scanner;
  std::unique_ptr<CatalogueBuilder> builder;
  std::unique_ptr<HashingSink> hashing;
  CatalogueUpdate* update = nullptr;
  CatalogueSource found_source;
  std::thread worker;
  bool keep_empty_dirs = true;
  std::atomic<bool> done{false};
  std::atomic<bool> stopped{false};
  ScanResult outcome;
  bool oom = false;
  bool joined = false;
};

#endif
