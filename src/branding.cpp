/*
 * Holds the texts and source of the catalogue on screen as globals and copies them to and from one
 * BrandingTexts record.
 */
#include "branding.h"

FXString user;
FXString disk;
FXString comments;
FXString contact;
FXString branding_caption;
FXString branding_statusline_bootup;
FXString branding_welcome_message;
CatalogueSource catalogue_source;

BrandingTexts current_branding() {
  // Aggregate initialisation follows the member order of BrandingTexts, so a new member must be
  // placed here in the same position.
  return BrandingTexts{user, disk, comments, contact, branding_caption, branding_statusline_bootup,
                       branding_welcome_message, catalogue_source};
}

void set_current_branding(const BrandingTexts& t) {
  user = t.user;
  disk = t.disk;
  comments = t.comments;
  contact = t.contact;
  branding_caption = t.branding_caption;
  branding_statusline_bootup = t.branding_statusline_bootup;
  branding_welcome_message = t.branding_welcome_message;
  catalogue_source = t.source;
}
