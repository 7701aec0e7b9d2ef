/*
 * Scans one directory on a worker thread into a staging tree, then hands the finished catalogue to
 * the visible tree. start() builds the chain of sinks. The scanner feeds the builder directly, or
 * through the hashing sink when checksums are wanted, and an update's front sink wraps whichever
 * of those comes first. run() fills outcome and oom, then sets done last with release order, so
 * the GUI thread reads them safely once finished() is true or join() has returned.
 */
#include "catalogue/CatalogueScan.h"

#include <new>
#include <system_error>

#include "branding.h"
#include "catalogue/CatalogueBuilder.h"
#include "catalogue/StoreGrowth.h"
#include "catalogue/display_text.h"
#include "catalogue/marking.h"
#include "debug.h"
#include "catalogue/CatalogueUpdate.h"
#include "i18n/i18n.h"
#include "scan/HashingSink.h"
#include "scan/SourceProbe.h"
#include "widgets/CustomFXTreeList.h"

CatalogueScan::CatalogueScan(FXApp* app, ScanFileSystem* fs)
    : holder(new FXMainWindow(app, "staging")), list(new CustomFXTreeList(holder.get())), fs(fs ? fs : &system_fs) {}

CatalogueScan::~CatalogueScan() {
  cancel();
  join();
}

bool CatalogueScan::start(const std::string& dir, const ScanOptions& options, bool checksums,
                          CatalogueUpdate* update_from) {
  // A second start() is refused while a scanner exists, so the worker and its sinks are built only
  // once.
  if (scanner) return false;
  keep_empty_dirs = options.keep_empty_dirs;
  // The source is probed before the thread starts, so commit() later reads a value the worker
  // never writes.
  SourceProbe().probe(dir, found_source);
  update = update_from;
  scanner.reset(new DirectoryScanner(*fs, options));
  builder.reset(new CatalogueBuilder(*list, builder_options()));
  // The hashing sink forwards into the builder, so the builder must already exist here.
  if (checksums) hashing.reset(new HashingSink(dir, *builder));
  try {
    worker = std::thread(&CatalogueScan::run, this, dir);
  } catch (const std::system_error& e) {
    DBG_LOG("cannot start the scanning thread: %s", e.what());
    return false;
  }
  return true;
}

CatalogueBuilder::Options CatalogueScan::builder_options() const {
  CatalogueBuilder::Options entries;
  entries.total_sizes = true;
  entries.keep_empty_dirs = keep_empty_dirs;
  return entries;
}

void CatalogueScan::run(std::string dir) {
  DBG_LOG("scanning %s", log_escape(dir.c_str()).c_str());
  try {
    // Blocks of the catalogue store are made ready ahead on a helper thread.
    StoreGrowth growth(list->get_store());
    // Checksums sit between the scanner and the builder; an update, when given, takes entries
    // before either of them.
    EntrySink& checked = hashing ? static_cast<EntrySink&>(*hashing) : *builder;
    EntrySink& front = update ? update->front(checked) : checked;
    outcome = scanner->scan(dir, front);
    // Pending checksums are completed only after a whole walk; a walk that never began or was
    // cancelled abandons them.
    const bool walked = outcome.started && !outcome.cancelled;
    if (hashing) {
      if (walked)
        hashing->finish();
      else
        hashing->abandon();
      outcome.counts.dirs -= hashing->dropped_dirs();
      outcome.problems.insert(outcome.problems.end(), hashing->problems().begin(), hashing->problems().end());
    }
    // The update compares old and new only after a whole walk, and not if cancel() was called
    // during hashing.
    if (walked && update && !scanner_cancelled()) update->finish(*list);
  } catch (const std::bad_alloc&) {
    // An allocation failure anywhere in the walk ends it, and complete() then returns false.
    oom = true;
  }
  DBG_LOG("scan ended: %llu directories, %llu files, %zu not read%s",
          static_cast<unsigned long long>(outcome.counts.dirs), static_cast<unsigned long long>(outcome.counts.files),
          outcome.problems.size(), outcome.cancelled ? ", cancelled" : "");
  for (const ScanProblem& p : outcome.problems)
    DBG_LOG("not read: %s: %s", log_escape(p.path.c_str()).c_str(), p.reason());
  done.store(true, std::memory_order_release);
}

void CatalogueScan::pause() {
  if (scanner) scanner->pause();
}

void CatalogueScan::resume() {
  if (scanner) scanner->resume();
}

void CatalogueScan::cancel() {
  if (scanner) scanner->cancel();
  if (hashing) hashing->stop();
  // stopped is set even when there is no scanner, so complete() stays false after any cancel().
  stopped = true;
}

bool CatalogueScan::scanner_cancelled() const { return stopped.load(); }

bool CatalogueScan::is_paused() const { return scanner && scanner->is_paused(); }

ScanCounts CatalogueScan::counts() const { return scanner ? scanner->counts() : ScanCounts(); }

void CatalogueScan::join() {
  if (worker.joinable()) worker.join();
  joined = true;
}

bool CatalogueScan::complete() const {
  // For example, a walk that ran to its end but was cancelled while hashing still fails here
  // through stopped.
  return joined && scanner && !oom && outcome.started && !outcome.cancelled && !stopped.load();
}

void CatalogueScan::commit(CustomFXTreeList& visible, BrandingTexts texts) {
  visible.adopt_catalogue(*list);
  derive_directory_marks(visible);
  texts.source = found_source;
  set_current_branding(texts);
}

FXString CatalogueScan::problems_text(const ScanResult& result, size_t max_paths) {
  FXString text = getstring(76);
  text.append(" (");
  text.append(FXStringVal(static_cast<FXlong>(result.problems.size()), 10));
  text.append(")\n");
  for (size_t i = 0; i < result.problems.size() && i < max_paths; ++i) {
    text.append('\n');
    append_readable(text, result.problems[i].path.data(), result.problems[i].path.size());
  }
  // With 7 problems and max_paths 5, the text shows "(7)", then five paths, then this trailing
  // mark.
  if (result.problems.size() > max_paths) text.append("\n\xE2\x80\xA6");
  return text;
}
