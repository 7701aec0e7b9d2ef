/*
 * Helpers shared by the save jobs. They write text arrays and byte runs to the gzip writer and
 * Base64-encode names after converting them to UTF-8. unit_fits refuses tags longer than the
 * loader's unit ceiling, setting string 234.
 */
#include "threads/SaveXmlAbstractOp.h"

#include <cstring>
#include <string>

#include "ascii.h"
#include "base64/cencode.h"
#include "catalogue/MarkupGuard.h"
#include "compress/ParallelGzipWriter.h"
#include "catalogue/limit_figures.h"
#include "debug.h"
#include "i18n/i18n.h"
#include "unix.h"

bool SaveXmlAbstractOp::save_fxstring_array(ParallelGzipWriter* out, const char* const* texts) {
  // The array ends at a null entry or at a "*done*" marker in any ASCII case; for example, {"a",
  // "*DONE*", "b", null} writes only "a".
  for (; *texts && !ascii_iequals(*texts, "*done*"); ++texts) {
    size_t n = std::strlen(*texts);
    // Empty strings are skipped, not written.
    if (n == 0) continue;
    DBG_LOG("saving input_text=`%s`", log_escape(*texts).c_str());
    if (!write_bytes(out, *texts, n)) {
      DBG_LOG("not written every item, failing");
      return false;
    }
  }
  return true;
}

FXString SaveXmlAbstractOp::name_encode(const FXString& text) {
  FXString utf8 = convert_local_to_utf8(text);
  // An empty name, after conversion, encodes to an empty string without calling the encoder.
  if (utf8.empty()) return FXString();
  std::string encoded = base64_encode_text(utf8.text(), static_cast<size_t>(utf8.length()));
  return FXString(encoded.c_str(), static_cast<FXint>(encoded.size()));
}

bool SaveXmlAbstractOp::write_bytes(ParallelGzipWriter* out, const char* bytes, size_t n) {
  return out->write(bytes, n);
}

bool SaveXmlAbstractOp::unit_fits(size_t bytes) {
  // The ceiling of a default ReadLimits, so a unit that passes here loads again under the default
  // limits.
  const size_t ceiling = ReadLimits().max_unit;
  if (bytes <= ceiling) return true;
  // The message gives the ceiling as the figure that bytes_figure formats.
  last_error.format(getstring(234), bytes_figure(ceiling).text());
  DBG_LOG("a unit of %zu bytes would not load again", bytes);
  return false;
}
