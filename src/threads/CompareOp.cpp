/*
 * Runs a catalogue comparison as an asynchronous job. It reads the other file into the caller's
 * table, then builds a CatalogueDiff of the shown table against it into the caller's result
 * pointer. A read failure or running out of memory sets last_error and returns false.
 */
#include "threads/CompareOp.h"

#include <new>

#include "catalogue/CatalogueDiff.h"
#include "catalogue/read_catalogue_table.h"
#include "i18n/i18n.h"

CompareOp::CompareOp(const FXString& path, const EntryTable& shown, EntryTable& other,
                     std::unique_ptr<CatalogueDiff>& result)
    : path(path), shown(shown), other(other), result(result) {}

CompareOp::~CompareOp() {}

const char* CompareOp::get_name() { return getstring(347); }

bool CompareOp::run() {
  // Filled by the reader, but the comparison does not use it.
  BrandingTexts texts;
  const ReadFailure failure = read_catalogue_table(path.text(), other, texts, &progress);
  if (failure != ReadFailure::none) {
    last_error = read_failure_message(failure);
    return false;
  }
  try {
    result.reset(new CatalogueDiff(shown, other, true));
  } catch (const std::bad_alloc&) {
    last_error = read_failure_message(ReadFailure::out_of_memory);
    return false;
  }
  return true;
}
