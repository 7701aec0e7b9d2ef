#include "cat/cat_scan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

#include "catalogue/CatalogueBuilder.h"
#include "catalogue/CatalogueSave.h"
#include "catalogue/SegmentCompressor.h"
#include "catalogue/SegmentedSave.h"
#include "catalogue/StoreGrowth.h"
#include "debug.h"
#include "i18n/i18n.h"
#include "scan/SystemFileSystem.h"
#include "widgets/CustomFXTreeList.h"

namespace {

const auto TICK = std::chrono::milliseconds(100);

// An unnamed file beside path, gone as soon as it is closed.
int open_scratch_beside(const FXString& path) {
  FXString dir = FXPath::directory(path);
  if (dir.empty()) dir = ".";
  int fd = open(dir.text(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  // A file system without unnamed files: a named one, removed at once.
  FXString name = dir + "/.vantis-scratch-XXXXXX";
  fd = mkostemp(&name[0], O_CLOEXEC);
  if (fd >= 0) unlink(name.text());
  return fd;
}

// Closes a descriptor when it goes.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
};

}  // namespace

CatScanOutcome cat_scan(FXApp* app, const std::string& dir, const FXString& out, const BrandingTexts& texts,
                        const ScanOptions& options,
                        const std::function<void(const ScanCounts&, const std::string&)>& progress,
                        const std::function<bool()>& stop) {
  CatScanOutcome outcome;
  CatalogueSave save;
  if (!save.open(out, CatalogueSave::Stream::raw)) {
    outcome.error = getstring(55);
    return outcome;
  }
  Descriptor scratch{open_scratch_beside(save.temporary())};
  if (scratch.fd < 0) {
    DBG_LOG("no scratch file beside %s: %s", out.text(), std::strerror(errno));
    outcome.error = getstring(55);
    return outcome;
  }
  ScanOptions walk = options;
  // The catalogue being written may lie inside the tree: it is left out.
  struct stat being_written;
  if (fstat(save.raw_fd(), &being_written) == 0) walk.skip.push_back({being_written.st_dev, being_written.st_ino});

  SegmentCompressor compressor(scratch.fd);
  compressor.start();
  // A window that is never created holds the tree, as in a load.
  std::unique_ptr<FXMainWindow> holder(new FXMainWindow(app, "scan"));
  CustomFXTreeList* tree = new CustomFXTreeList(holder.get());
  CatalogueBuilder::Options entries;
  entries.total_sizes = true;
  entries.keep_empty_dirs = options.keep_empty_dirs;
  CatalogueBuilder builder(*tree, entries);
  SegmentedSave segmented(builder, compressor, texts);
  SystemFileSystem fs;
  DirectoryScanner scanner(fs, walk);

  // The walk, then the rest of the compressing and the writing, on a thread
  // of their own; this one watches.
  std::mutex lock;
  std::condition_variable ended;
  bool done = false;
  bool out_of_memory = false;
  bool complete = false;
  std::thread worker([&] {
    ScanResult result;
    bool oom = false;
    bool ok = false;
    try {
      {
        StoreGrowth growth(tree->get_store());
        result = scanner.scan(dir, segmented);
      }
      if (result.started && !result.cancelled) {
        const std::vector<size_t> order = segmented.finish();
        ok = compressor.finish() && compressor.write(save.raw_fd(), order);
      }
    } catch (const std::bad_alloc&) {
      oom = true;
    }
    std::lock_guard<std::mutex> guard(lock);
    outcome.scan = std::move(result);
    out_of_memory = oom;
    complete = ok;
    done = true;
    ended.notify_all();
  });
  bool stopped = false;
  {
    std::unique_lock<std::mutex> guard(lock);
    while (!ended.wait_for(guard, TICK, [&] { return done; })) {
      guard.unlock();
      if (!stopped && stop && stop()) {
        stopped = true;
        scanner.cancel();
        compressor.stop();
      }
      if (progress) progress(scanner.counts(), scanner.current_path());
      guard.lock();
    }
  }
  worker.join();
  compressor.abandon();

  const ScanResult& result = outcome.scan;
  if (out_of_memory) {
    outcome.error = getstring(51);
  } else if (!result.started) {
    outcome.error = std::strerror(result.root_error);
  } else if (stopped || result.cancelled || (stop && stop())) {
    outcome.scan.cancelled = true;
  } else if (!save.finish(complete)) {
    outcome.error = getstring(55);
  } else {
    outcome.written = true;
  }
  return outcome;
}
