/*
 * Finishes a catalogue save: run() writes the document tail to the borrowed gzip stream, then
 * drains it. A short write or a failed drain fails the job.
 */
#include "threads/SaveXmlEAsyncOp.h"

#include "catalogue/catalogue_tags.h"
#include "compress/ParallelGzipWriter.h"
#include "debug.h"
#include "i18n/i18n.h"

SaveXmlEAsyncOp::SaveXmlEAsyncOp(ParallelGzipWriter* out) : out(out) {}

const char* SaveXmlEAsyncOp::get_name() { return getstring(79); }

bool SaveXmlEAsyncOp::run() {
  const std::string trailer = document_tail();
  if (!write_bytes(out, trailer.data(), trailer.size()) || !out->drain()) {
    DBG_LOG("not written ok");
    return false;
  }
  return true;
}
