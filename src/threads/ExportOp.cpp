/*
 * Export job: passes the borrowed tree, its own copy of the texts, the format and the current time
 * to export_catalogue_file.
 */
#include "threads/ExportOp.h"

#include <ctime>

#include "i18n/i18n.h"

ExportOp::ExportOp(CustomFXTreeList* tree, const BrandingTexts& texts, ExportFormat format, const FXString& path)
    : tree(tree), texts(texts), format(format), path(path) {}

const char* ExportOp::get_name() { return getstring(281); }

bool ExportOp::run() {
  // The time is taken when the job runs, not when it was built.
  if (export_catalogue_file(*tree, texts, format, std::time(nullptr), path)) return true;
  last_error = getstring(55);
  return false;
}
