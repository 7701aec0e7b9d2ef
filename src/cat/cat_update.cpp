#include "cat/cat_update.h"

#include <cstring>

#include "catalogue/read_catalogue_table.h"
#include "i18n/i18n.h"

namespace {

// The update as a stage of the scan: carrying over during the walk, and
// after it the comparison, the moves and the vanished comments.
class UpdateStage : public ScanStage {
 public:
  UpdateStage(CatalogueUpdate& update, int64_t scan_time) : update(update), scan_time(scan_time) {}

  EntrySink& front(EntrySink& next) override { return update.front(next); }

  bool review(CustomFXTreeList& tree, BrandingTexts& texts) override {
    const size_t moved = update.finish(tree);
    texts.comments = update.comments_text(texts.comments, scan_time);
    return moved == 0;
  }

 private:
  CatalogueUpdate& update;
  int64_t scan_time;
};

}  // namespace

CatUpdateOutcome cat_update(FXApp* app, const CatUpdateRequest& request,
                            const std::function<void(const CatScanProgress&)>& progress,
                            const std::function<bool()>& stop) {
  CatUpdateOutcome outcome;
  std::unique_ptr<EntryTable> old(new EntryTable);
  BrandingTexts texts;
  const ReadFailure failure = read_catalogue_table(request.catalogue.text(), *old, texts);
  if (failure != ReadFailure::none) {
    outcome.error = read_failure_message(failure);
    return outcome;
  }
  const CatalogueSource recorded = texts.source;
  outcome.dir = request.dir.empty() ? std::string(recorded.path.text()) : request.dir;
  if (outcome.dir.empty()) {
    outcome.error = getstring(1802);
    return outcome;
  }
  CatalogueSource now;
  if (int err = SourceProbe(request.places).probe(outcome.dir, now)) {
    outcome.error = std::strerror(err);
    return outcome;
  }
  if (SourceProbe::other_file_system(recorded, now) &&
      !(request.other_file_system && request.other_file_system(recorded, now))) {
    outcome.declined = true;
    return outcome;
  }

  outcome.update.reset(new CatalogueUpdate(std::move(old), !request.rehash));
  UpdateStage stage(*outcome.update, now.scan_time);
  CatScanRequest scan;
  scan.dir = outcome.dir;
  scan.out = request.catalogue;
  scan.write = !request.dry_run;
  scan.texts = texts;
  scan.options = request.options;
  scan.checksums = request.checksums || request.rehash;
  scan.stage = &stage;
  scan.places = request.places;
  scan.fs = request.fs;
  outcome.scan = cat_scan(app, scan, progress, stop);
  if (!outcome.scan.complete) outcome.update.reset();
  outcome.error = outcome.scan.error;
  return outcome;
}
