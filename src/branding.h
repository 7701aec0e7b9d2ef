#ifndef VANTIS_BRANDING_H
#define VANTIS_BRANDING_H

#include "catalogue/CatalogueSource.h"
#include "fox_string.h"

// The seven texts a catalogue carries about its owner and its presentation,
// and where its entries were scanned from.
struct BrandingTexts {
  FXString user;
  FXString disk;
  FXString comments;
  FXString contact;
  FXString branding_caption;
  FXString branding_statusline_bootup;
  FXString branding_welcome_message;
  CatalogueSource source;
};

// The texts of the catalogue on screen: empty at start, replaced as a whole
// by each successful load, copied into every save.
extern FXString user;
extern FXString disk;
extern FXString comments;
extern FXString contact;
extern FXString branding_caption;
extern FXString branding_statusline_bootup;
extern FXString branding_welcome_message;
extern CatalogueSource catalogue_source;

// The globals as one record, and back.
BrandingTexts current_branding();
void set_current_branding(const BrandingTexts& texts);

#endif
