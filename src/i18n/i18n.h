#ifndef VANTIS_I18N_H
#define VANTIS_I18N_H

#include "fox_string.h"

#include <cstddef>
#include <map>

// The maker's web address, shown by the banner and named in the text table.
#define VANTIS_WEB_ADDRESS "https://vantis.example.org/"

// The numbered table of user-interface texts. One instance, complete before
// main() runs and read-only afterwards.
class Internationalization {
 public:
  Internationalization();
  virtual ~Internationalization();

  static Internationalization* instance();

  void init();
  // The UTF-8 text of entry id, valid for the whole run; null for an unknown id.
  const char* getstring(int id) const;
  // The text of entry id as UTF-16 in a buffer shared by all calls (GUI
  // thread only); the next call overwrites it. An unknown id gives an empty text.
  const FXnchar* getlocalized(int id);

 private:
  bool inited = false;
  std::map<int, const char*> texts;
  FXnchar* locbuf = nullptr;
  size_t locbuf_size = 0;
};

// Fills the table with the Lithuanian texts.
void i18n_lt_fill(std::map<int, const char*>& texts);

// Shorthand for Internationalization::instance()->getstring(id).
inline const char* getstring(int id) { return Internationalization::instance()->getstring(id); }

#endif
