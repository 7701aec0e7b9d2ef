#ifndef VANTIS_CATALOGUE_SCAN_H
#define VANTIS_CATALOGUE_SCAN_H

#include <fx.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "scan/DirectoryScanner.h"
#include "scan/SystemFileSystem.h"

class CustomFXTreeList;

// One scan of a directory into a new catalogue for the viewer. The walk runs
// on a worker thread that this object starts, and joins before it is
// destroyed (a scan still running is cancelled first); the worker touches
// only the staging tree, which belongs to a window that is never created, so
// nothing lays it out or paints it. The GUI thread watches counts() and
// finished() (a timer, not a signal) and only after join() reads result()
// or calls commit(), which puts the catalogue in place as a load does.
// Construct, use and destroy it on the GUI thread, after the application's
// create().
class CatalogueScan {
 public:
  // Walks through fs, or the real file system when it is null.
  explicit CatalogueScan(FXApp* app, ScanFileSystem* fs = nullptr);
  ~CatalogueScan();
  CatalogueScan(const CatalogueScan&) = delete;
  CatalogueScan& operator=(const CatalogueScan&) = delete;

  // Starts walking dir on the worker thread; once only. False when the
  // thread cannot be started.
  bool start(const std::string& dir, const ScanOptions& options);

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

  // After a complete scan: visible takes the new catalogue (its old items and
  // store are released) with its directory marks derived (which sets dirty),
  // and the global branding texts become empty, those of a new catalogue.
  void commit(CustomFXTreeList& visible);

  // The text of the error box after a scan that could not read some
  // entries: string 76 with their number, then the first max_paths paths,
  // shown readably, and "…" when there are more.
  static FXString problems_text(const ScanResult& result, size_t max_paths = 5);

 private:
  void run(std::string dir);

  std::unique_ptr<FXMainWindow> holder;
  CustomFXTreeList* list;
  SystemFileSystem system_fs;
  ScanFileSystem* fs;
  std::unique_ptr<DirectoryScanner> scanner;
  std::thread worker;
  bool keep_empty_dirs = true;
  std::atomic<bool> done{false};
  ScanResult outcome;
  bool oom = false;
  bool joined = false;
};

#endif
