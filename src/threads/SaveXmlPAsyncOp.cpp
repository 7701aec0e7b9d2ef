/*
 * Opens a catalogue save. run() builds the document head from the copied texts and checks every
 * piece with unit_fits before writing any of them, then hands them to save_fxstring_array as a
 * null-ended list.
 */
#include "threads/SaveXmlPAsyncOp.h"

#include <string>

#include "catalogue/catalogue_tags.h"
#include "debug.h"
#include "i18n/i18n.h"

SaveXmlPAsyncOp::SaveXmlPAsyncOp(ParallelGzipWriter* out, const BrandingTexts& texts) : out(out), texts(texts) {}

const char* SaveXmlPAsyncOp::get_name() { return getstring(77); }

bool SaveXmlPAsyncOp::run() {
  DBG_LOG("entering here...");
  std::string pieces[DOCUMENT_HEAD_PIECES];
  document_head_pieces(texts, pieces);
  for (const std::string& piece : pieces)
    if (!unit_fits(piece.size())) return false;
  // The extra slot holds the null that ends the list; the c_str pointers stay valid because pieces
  // lives until the write returns.
  const char* list[DOCUMENT_HEAD_PIECES + 1];
  for (int i = 0; i < DOCUMENT_HEAD_PIECES; ++i) list[i] = pieces[i].c_str();
  list[DOCUMENT_HEAD_PIECES] = nullptr;
  DBG_LOG("saving...");
  return save_fxstring_array(out, list);
}
