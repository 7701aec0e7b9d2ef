/*
 * Parse job of a load. It empties the target tree, then reads the file through a CatalogueBuilder
 * that keeps the texts Base64-encoded, filling the branding texts and reporting progress.
 * last_error is set from read_failure_report whatever the outcome, and run() succeeds only when
 * the read reports no failure.
 */
#include "threads/LoadXMLOp.h"

#include "catalogue/CatalogueBuilder.h"
#include "catalogue/StoreGrowth.h"
#include "catalogue/read_catalogue.h"
#include "i18n/i18n.h"
#include "widgets/CustomFXTreeList.h"

LoadXMLOp::LoadXMLOp(const FXString& fname, CustomFXTreeList* target, BrandingTexts* texts, const ReadLimits& limits)
    : fname(fname), target(target), texts(texts), limits(limits) {}

LoadXMLOp::~LoadXMLOp() {}

const char* LoadXMLOp::get_name() { return getstring(81); }

bool LoadXMLOp::run() {
  // Cleared before the builder attaches, so the file's entries are not added to an earlier load.
  target->clearItems(FALSE);
  // Names and texts stay in Base64 until the decoding pass.
  CatalogueBuilder::Options options;
  options.encoded_texts = true;
  CatalogueBuilder builder(*target, options);
  StoreGrowth growth(target->get_store());
  int os_error = 0;
  const ReadFailure failure = read_catalogue_file(fname.text(), builder, *texts, limits, &progress, &os_error);
  last_error = read_failure_report(failure, fname, os_error, limits);
  return failure == ReadFailure::none;
}
