#ifndef VANTIS_BRANDING_H
#define VANTIS_BRANDING_H

#include <fx.h>

// The seven texts a catalogue carries about its owner and its presentation.
struct BrandingTexts {
  FXString user;
  FXString disk;
  FXString comments;
  FXString contact;
  FXString branding_caption;
  FXString branding_statusline_bootup;
  FXString branding_welcome_message;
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

// The globals as one record, and back.
BrandingTexts current_branding();
void set_current_branding(const BrandingTexts& texts);

#endif
