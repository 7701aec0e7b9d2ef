/*
 * Verifies a catalogue against its folder. The catalogue is read into a table, then cat_scan walks
 * the folder with checksums on and writing off. VerifyStage puts a CarryOverSink between the walk
 * and the catalogue and, after a complete walk, turns the finished tree into a second table and
 * compares the two. The outcome owns both tables and the diff.
 */
#include "cat/cat_verify.h"

#include <cstring>

#include "catalogue/CarryOverSink.h"
#include "catalogue/read_catalogue_table.h"
#include "catalogue/tree_table.h"
#include "i18n/i18n.h"

namespace {

// The recorded entries stand in for what cannot be read, the top directory
// takes its recorded name, and nothing is carried over that would hide a
// change: every checksum is taken anew.
class VerifyStage : public ScanStage {
 public:
  explicit VerifyStage(CatVerifyOutcome& outcome) : outcome(outcome) {}

  EntrySink& front(EntrySink& next) override {
    // outcome.recorded is already filled here, because cat_verify reads the catalogue before the
    // stage is built and the walk starts.
    carry.reset(new CarryOverSink(*outcome.recorded, next, false));
    return *carry;
  }

  // An incomplete walk leaves the catalogue unfinished, so review never runs and found and diff
  // stay null.
  bool walk_ended(bool complete) override { return complete; }

  // The texts are ignored because nothing is written (scan.write is false), and true tells
  // cat_scan there is nothing to write anew.
  bool review(CustomFXTreeList& tree, BrandingTexts&) override {
    outcome.found.reset(new EntryTable);
    fill_table_from_tree(tree, *outcome.found);
    outcome.diff.reset(new CatalogueDiff(*outcome.recorded, *outcome.found));
    // Read only now, after the walk, so the sink has seen every entry.
    outcome.kept = carry->kept();
    return true;
  }

 private:
  CatVerifyOutcome& outcome;
  std::unique_ptr<CarryOverSink> carry;
};

}  // namespace

CatVerifyOutcome cat_verify(FXApp* app, const CatVerifyRequest& request,
                            const std::function<void(const CatScanProgress&)>& progress,
                            const std::function<bool()>& stop) {
  CatVerifyOutcome outcome;
  outcome.recorded.reset(new EntryTable);
  BrandingTexts texts;
  const ReadFailure failure = read_catalogue_table(request.catalogue.text(), *outcome.recorded, texts);
  if (failure != ReadFailure::none) {
    outcome.error = read_failure_message(failure);
    return outcome;
  }
  // An empty request.dir falls back to the path the catalogue records; when both are empty,
  // message 312 is the error.
  outcome.dir = request.dir.empty() ? std::string(texts.source.path.text()) : request.dir;
  if (outcome.dir.empty()) {
    outcome.error = getstring(312);
    return outcome;
  }
  VerifyStage stage(outcome);
  CatScanRequest scan;
  scan.dir = outcome.dir;
  scan.write = false;
  scan.checksums = true;
  scan.stage = &stage;
  scan.places = request.places;
  scan.fs = request.fs;
  outcome.scan = cat_scan(app, scan, progress, stop);
  // Drops what a partial run may have left, so found and diff are set only for a complete walk.
  if (!outcome.scan.complete) {
    outcome.diff.reset();
    outcome.found.reset();
  }
  outcome.error = outcome.scan.error;
  return outcome;
}
