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

#include "async/ThreadQueue.h"
#include "cat/cat_jobs.h"
#include "catalogue/CatalogueBuilder.h"
#include "catalogue/CatalogueSave.h"
#include "catalogue/SegmentCompressor.h"
#include "catalogue/SegmentedSave.h"
#include "catalogue/StoreGrowth.h"
#include "debug.h"
#include "i18n/i18n.h"
#include "scan/HashingSink.h"
#include "scan/SourceProbe.h"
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

// A save from the finished catalogue by the save jobs, put in place only
// when it is complete and nobody asked to stop meanwhile.
bool save_anew(const FXString& out, CustomFXTreeList& tree, const BrandingTexts& texts,
               const std::function<bool()>& stop, bool& stopped) {
  CatalogueSave save;
  if (!save.open(out)) return false;
  ThreadQueue queue;
  save.add_jobs(queue, &tree, texts);
  FXString error;
  bool ok = cat_run_queue(queue, error);
  if (stop && stop()) {
    stopped = true;
    ok = false;
  }
  return save.finish(ok);
}

}  // namespace

CatScanOutcome cat_scan(FXApp* app, CatScanRequest request,
                        const std::function<void(const CatScanProgress&)>& progress,
                        const std::function<bool()>& stop) {
  CatScanOutcome outcome;
  SourceProbe(request.places).probe(request.dir, request.texts.source);
  CatalogueSave save;
  Descriptor scratch{-1};
  ScanOptions walk = request.options;
  if (request.write) {
    if (!save.open(request.out, CatalogueSave::Stream::raw)) {
      outcome.error = getstring(55);
      return outcome;
    }
    scratch.fd = open_scratch_beside(save.temporary());
    if (scratch.fd < 0) {
      DBG_LOG("no scratch file beside %s: %s", request.out.text(), std::strerror(errno));
      outcome.error = getstring(55);
      return outcome;
    }
    // The catalogue being written may lie inside the tree: it is left out.
    struct stat being_written;
    if (fstat(save.raw_fd(), &being_written) == 0) walk.skip.push_back({being_written.st_dev, being_written.st_ino});
  }

  SegmentCompressor compressor(scratch.fd);
  if (request.write) compressor.start();
  // A window that is never created holds the tree, as in a load.
  std::unique_ptr<FXMainWindow> holder(new FXMainWindow(app, "scan"));
  CustomFXTreeList* tree = new CustomFXTreeList(holder.get());
  CatalogueBuilder::Options entries;
  entries.total_sizes = true;
  entries.keep_empty_dirs = request.options.keep_empty_dirs;
  CatalogueBuilder builder(*tree, entries);
  // The chain the walk feeds: the stage, the checksums, the document
  // written as the walk goes on, the catalogue.
  std::unique_ptr<SegmentedSave> segmented;
  if (request.write) segmented.reset(new SegmentedSave(builder, compressor, request.texts));
  EntrySink& catalogue = segmented ? static_cast<EntrySink&>(*segmented) : builder;
  std::unique_ptr<HashingSink> hashing;
  if (request.checksums) hashing.reset(new HashingSink(request.dir, catalogue));
  EntrySink& checked = hashing ? static_cast<EntrySink&>(*hashing) : catalogue;
  EntrySink& front = request.stage ? request.stage->front(checked) : checked;
  SystemFileSystem system_fs;
  DirectoryScanner scanner(request.fs ? *request.fs : system_fs, walk);

  // The walk, then the rest of the compressing and the writing, on a thread
  // of their own; this one watches.
  std::mutex lock;
  std::condition_variable ended;
  bool done = false;
  bool out_of_memory = false;
  bool streamed = false;
  bool review_passed = false;
  BrandingTexts texts = request.texts;
  std::thread worker([&] {
    ScanResult result;
    bool oom = false;
    bool complete = false;
    bool passed = false;
    bool ok = false;
    try {
      {
        // Blocks of the catalogue store are made ready ahead on a helper thread.
        StoreGrowth growth(tree->get_store());
        result = scanner.scan(request.dir, front);
      }
      complete = result.started && !result.cancelled;
      if (request.stage && !request.stage->walk_ended(complete)) complete = false;
      if (hashing) {
        if (complete)
          hashing->finish();
        else
          hashing->abandon();
        result.counts.dirs -= hashing->dropped_dirs();
        result.problems.insert(result.problems.end(), hashing->problems().begin(), hashing->problems().end());
      }
      if (complete) {
        passed = !request.stage || request.stage->review(*tree, texts);
        if (passed && segmented) {
          segmented->set_texts(texts);
          const std::vector<size_t> order = segmented->finish();
          ok = compressor.finish() && compressor.write(save.raw_fd(), order);
        }
      }
    } catch (const std::bad_alloc&) {
      oom = true;
    }
    std::lock_guard<std::mutex> guard(lock);
    outcome.scan = std::move(result);
    outcome.complete = complete && !oom;
    out_of_memory = oom;
    review_passed = passed;
    streamed = ok;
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
        if (hashing) hashing->stop();
      }
      if (progress) {
        CatScanProgress now;
        now.counts = scanner.counts();
        now.path = scanner.current_path();
        if (hashing) now.bytes_read = hashing->bytes_read();
        progress(now);
      }
      guard.lock();
    }
  }
  worker.join();
  compressor.abandon();
  if (hashing) outcome.bytes_read = hashing->bytes_read();

  const ScanResult& result = outcome.scan;
  if (out_of_memory) {
    outcome.error = getstring(51);
  } else if (!result.started) {
    outcome.error = std::strerror(result.root_error);
  } else if (stopped || result.cancelled || (stop && stop())) {
    outcome.scan.cancelled = true;
    outcome.complete = false;
  } else if (!request.write) {
    // Nothing to write.
  } else if (review_passed) {
    if (save.finish(streamed))
      outcome.written = true;
    else
      outcome.error = getstring(55);
  } else {
    // The streamed document is not the catalogue any more: the temporary
    // file goes, and the finished catalogue is saved as the viewer saves.
    save.finish(false);
    outcome.rewritten = true;
    if (save_anew(request.out, *tree, texts, stop, stopped))
      outcome.written = true;
    else if (stopped)
      outcome.scan.cancelled = true;
    else
      outcome.error = getstring(55);
  }
  return outcome;
}
