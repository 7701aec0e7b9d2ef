/*
 * Holds the one text table, filled with the Lithuanian texts when the static instance is
 * constructed. It also converts an entry to UTF-16 on request, into a single buffer allocated by
 * init and reused by every call.
 */
#include "i18n/i18n.h"

#include <cstring>

#include "debug.h"
#include "unix.h"

namespace {
const size_t LOCBUF_UNITS = 16384;
// Constructed during static initialisation, which is why the table is complete before main() runs.
Internationalization instance_object;
}  // namespace

Internationalization::Internationalization() {
  init();
  i18n_lt_fill(texts);
}

Internationalization::~Internationalization() {}

Internationalization* Internationalization::instance() { return &instance_object; }

void Internationalization::init() {
  inited = true;
  locbuf = new FXnchar[LOCBUF_UNITS];
  locbuf_size = LOCBUF_UNITS;
}

const char* Internationalization::getstring(int id) const {
  auto it = texts.find(id);
  return it == texts.end() ? nullptr : it->second;
}

const FXnchar* Internationalization::getlocalized(int id) {
  const char* text = getstring(id);
  DBG_LOG("platform_char size is %d bytes", static_cast<int>(sizeof(FXnchar)));
  // Zeroed before each conversion, so nothing left by a longer earlier text shows past the new
  // text's end.
  std::memset(locbuf, 0, locbuf_size * sizeof(FXnchar));
  utf8_to_utf16(text, locbuf, locbuf_size);
  // %ls would need a wide-character locale; the UTF-16 text is logged back in UTF-8.
  DBG_LOG("`%s' -> `%s'", text ? text : "", FXString(locbuf).text());
  return locbuf;
}
