#include "catalogue/read_catalogue_table.h"

#include "catalogue/EntryTableSink.h"
#include "catalogue/catalogue_values.h"

ReadFailure read_catalogue_table(const char* path, EntryTable& table, BrandingTexts& texts, JobProgress* progress) {
  EntryTableSink sink(table, true);
  const ReadFailure failure = read_catalogue_file(path, sink, texts, ReadLimits(), progress);
  if (failure != ReadFailure::none) return failure;
  decode_branding_texts(texts);
  table.finish();
  return failure;
}
