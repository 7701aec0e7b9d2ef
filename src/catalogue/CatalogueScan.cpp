#include "catalogue/CatalogueScan.h"

#include <new>
#include <system_error>

#include "branding.h"
#include "catalogue/CatalogueBuilder.h"
#include "catalogue/StoreGrowth.h"
#include "catalogue/display_text.h"
#include "catalogue/marking.h"
#include "debug.h"
#include "i18n/i18n.h"
#include "widgets/CustomFXTreeList.h"

CatalogueScan::CatalogueScan(FXApp* app, ScanFileSystem* fs)
    : holder(new FXMainWindow(app, "staging")), list(new CustomFXTreeList(holder.get())), fs(fs ? fs : &system_fs) {}

CatalogueScan::~CatalogueScan() {
  cancel();
  join();
}

bool CatalogueScan::start(const std::string& dir, const ScanOptions& options) {
  if (scanner) return false;
  keep_empty_dirs = options.keep_empty_dirs;
  scanner.reset(new DirectoryScanner(*fs, options));
  try {
    worker = std::thread(&CatalogueScan::run, this, dir);
  } catch (const std::system_error& e) {
    DBG_LOG("cannot start the scanning thread: %s", e.what());
    return false;
  }
  return true;
}

void CatalogueScan::run(std::string dir) {
  DBG_LOG("scanning %s", log_escape(dir.c_str()).c_str());
  CatalogueBuilder::Options entries;
  entries.total_sizes = true;
  entries.keep_empty_dirs = keep_empty_dirs;
  try {
    CatalogueBuilder builder(*list, entries);
    StoreGrowth growth(list->get_store());
    outcome = scanner->scan(dir, builder);
  } catch (const std::bad_alloc&) {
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
}

bool CatalogueScan::is_paused() const { return scanner && scanner->is_paused(); }

ScanCounts CatalogueScan::counts() const { return scanner ? scanner->counts() : ScanCounts(); }

void CatalogueScan::join() {
  if (worker.joinable()) worker.join();
  joined = true;
}

bool CatalogueScan::complete() const {
  return joined && scanner && !oom && outcome.started && !outcome.cancelled;
}

void CatalogueScan::commit(CustomFXTreeList& visible) {
  visible.adopt_catalogue(*list);
  derive_directory_marks(visible);
  set_current_branding(BrandingTexts());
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
  if (result.problems.size() > max_paths) text.append("\n\xE2\x80\xA6");
  return text;
}
