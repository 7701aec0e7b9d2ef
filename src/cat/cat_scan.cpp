#include "cat/cat_scan.h"

#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>

#include "cat/StreamedCatalogueFile.h"
#include "i18n/i18n.h"
#include "scan/SystemFileSystem.h"

namespace {

const auto TICK = std::chrono::milliseconds(100);

}  // namespace

CatScanOutcome cat_scan(FXApp* app, const std::string& dir, const FXString& out, const BrandingTexts& texts,
                        const ScanOptions& options,
                        const std::function<void(const ScanCounts&, const std::string&)>& progress,
                        const std::function<bool()>& stop) {
  CatScanOutcome outcome;
  StreamedCatalogueFile file(app, texts, options.keep_empty_dirs);
  if (!file.open(out)) {
    outcome.error = getstring(55);
    return outcome;
  }
  ScanOptions walk = options;
  // The catalogue being written may lie inside the tree: it is left out.
  struct stat being_written;
  if (fstat(file.written_fd(), &being_written) == 0) walk.skip.push_back({being_written.st_dev, being_written.st_ino});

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
      result = scanner.scan(dir, file.sink());
      if (result.started && !result.cancelled) ok = file.write();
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
        file.stop();
      }
      if (progress) progress(scanner.counts(), scanner.current_path());
      guard.lock();
    }
  }
  worker.join();

  const ScanResult& result = outcome.scan;
  if (out_of_memory) {
    outcome.error = getstring(51);
  } else if (!result.started) {
    outcome.error = std::strerror(result.root_error);
  } else if (stopped || result.cancelled || (stop && stop())) {
    outcome.scan.cancelled = true;
  } else if (!file.finish(complete)) {
    outcome.error = getstring(55);
  } else {
    outcome.written = true;
  }
  return outcome;
}
