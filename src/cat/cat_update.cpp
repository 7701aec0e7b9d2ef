#include "cat/cat_update.h"

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "catalogue/GateSink.h"
#include "catalogue/read_catalogue_table.h"
#include "i18n/i18n.h"

namespace {

// The old catalogue, read on a thread of its own while the folder is
// walked: what it records of its source is known early, its entries and
// texts only at its end.
class OldCatalogue {
 public:
  OldCatalogue(const FXString& path, EntryTable& table) : path(path), table(table) {}
  ~OldCatalogue() { join(); }

  // Starts reading; done_reading runs on the reading thread at the end.
  void start(std::function<void(bool ok)> done_reading) {
    done = std::move(done_reading);
    reader = std::thread([this] {
      const ReadFailure f =
          read_catalogue_table(path.text(), table, read_texts, nullptr, [this](const CatalogueSource& s) {
            std::lock_guard<std::mutex> guard(lock);
            recorded = s;
            source_known = true;
            changed.notify_all();
          });
      {
        std::lock_guard<std::mutex> guard(lock);
        failure = f;
        finished = true;
        changed.notify_all();
      }
      done(f == ReadFailure::none);
    });
  }

  // Waits until the source is known or the reading failed; false then.
  bool wait_for_source(CatalogueSource& source) {
    std::unique_lock<std::mutex> guard(lock);
    changed.wait(guard, [this] { return source_known || finished; });
    source = recorded;
    return source_known;
  }

  bool failed() {
    std::lock_guard<std::mutex> guard(lock);
    return finished && failure != ReadFailure::none;
  }

  // Whether the reading has ended, and how.
  bool ended(bool& ok) {
    std::lock_guard<std::mutex> guard(lock);
    ok = failure == ReadFailure::none;
    return finished;
  }

  // After join().
  ReadFailure result() const { return failure; }
  const BrandingTexts& texts() const { return read_texts; }

  void join() {
    if (reader.joinable()) reader.join();
  }

 private:
  FXString path;
  EntryTable& table;
  BrandingTexts read_texts;
  std::function<void(bool)> done;
  std::thread reader;
  std::mutex lock;
  std::condition_variable changed;
  CatalogueSource recorded;
  bool source_known = false;
  bool finished = false;
  ReadFailure failure = ReadFailure::none;
};

// The update as a stage of the scan: the walk's entries wait at a gate until
// the old catalogue has been read, then are carried over; once the walk is
// complete, the comparison, the moves and the vanished comments; the texts
// are the old catalogue's.
class UpdateStage : public ScanStage {
 public:
  UpdateStage(CatalogueUpdate& update, OldCatalogue& old, int64_t scan_time)
      : update(update), old(old), scan_time(scan_time) {}

  EntrySink& front(EntrySink& next) override {
    std::lock_guard<std::mutex> guard(lock);
    gate.reset(new GateSink(update.front(next)));
    if (read == Read::ok) gate->open();
    if (read == Read::failed) gate->shut();
    return *gate;
  }

  // On the reading thread.
  void reading_done(bool ok) {
    std::lock_guard<std::mutex> guard(lock);
    read = ok ? Read::ok : Read::failed;
    if (gate && ok) gate->open();
    if (gate && !ok) gate->shut();
  }

  bool walk_ended(bool complete) override {
    if (!complete) {
      gate->shut();
      return false;
    }
    return gate->finish();
  }

  bool review(CustomFXTreeList& tree, BrandingTexts& texts) override {
    const size_t moved = update.finish(tree);
    const CatalogueSource now = texts.source;
    texts = old.texts();
    texts.source = now;
    texts.comments = update.comments_text(texts.comments, scan_time);
    return moved == 0;
  }

 private:
  enum class Read { running, ok, failed };

  CatalogueUpdate& update;
  OldCatalogue& old;
  int64_t scan_time;
  std::mutex lock;
  std::unique_ptr<GateSink> gate;
  Read read = Read::running;
};

}  // namespace

CatUpdateOutcome cat_update(FXApp* app, const CatUpdateRequest& request,
                            const std::function<void(const CatScanProgress&)>& progress,
                            const std::function<bool()>& stop) {
  CatUpdateOutcome outcome;
  std::unique_ptr<EntryTable> table(new EntryTable);
  EntryTable& old_entries = *table;
  outcome.update.reset(new CatalogueUpdate(std::move(table), !request.rehash));
  OldCatalogue old(request.catalogue, old_entries);
  // The stage hears when the reading ends; it may end before there is one.
  std::unique_ptr<UpdateStage> stage;
  std::mutex stage_lock;
  old.start([&](bool ok) {
    std::lock_guard<std::mutex> guard(stage_lock);
    if (stage) stage->reading_done(ok);
  });
  auto give_up = [&](const FXString& why) {
    old.join();
    outcome.update.reset();
    outcome.error = old.result() != ReadFailure::none ? read_failure_message(old.result()) : why;
  };

  CatalogueSource recorded;
  if (!old.wait_for_source(recorded)) {
    give_up(FXString());
    return outcome;
  }
  outcome.dir = request.dir.empty() ? std::string(recorded.path.text()) : request.dir;
  if (outcome.dir.empty()) {
    give_up(getstring(312));
    return outcome;
  }
  CatalogueSource now;
  if (int err = SourceProbe(request.places).probe(outcome.dir, now)) {
    give_up(std::strerror(err));
    return outcome;
  }
  if (SourceProbe::other_file_system(recorded, now) &&
      !(request.other_file_system && request.other_file_system(recorded, now))) {
    give_up(FXString());
    outcome.declined = outcome.error.empty();
    return outcome;
  }

  {
    std::lock_guard<std::mutex> guard(stage_lock);
    stage.reset(new UpdateStage(*outcome.update, old, now.scan_time));
    bool ok = false;
    if (old.ended(ok)) stage->reading_done(ok);
  }
  CatScanRequest scan;
  scan.dir = outcome.dir;
  scan.out = request.catalogue;
  scan.write = !request.dry_run;
  scan.options = request.options;
  scan.checksums = request.checksums || request.rehash;
  scan.stage = stage.get();
  scan.places = request.places;
  scan.fs = request.fs;
  outcome.scan = cat_scan(app, scan, progress, [&] { return (stop && stop()) || old.failed(); });
  old.join();
  if (old.result() != ReadFailure::none) {
    give_up(FXString());
    return outcome;
  }
  if (!outcome.scan.complete) outcome.update.reset();
  outcome.error = outcome.scan.error;
  return outcome;
}
