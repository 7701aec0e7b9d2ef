#ifndef VANTIS_CATALOGUE_READER_H
#define VANTIS_CATALOGUE_READER_H

#include <fx.h>
#include <mxml.h>

#include "branding.h"
#include "catalogue/CatalogueBuilder.h"

class CustomFXTreeList;

// Reads one catalogue document with Mini-XML in SAX style into a tree and
// a set of branding texts: the entries go to a CatalogueBuilder, every name
// and text still in its Base64 form, and items stay unlabelled until the
// decoding pass gives each its clear name.
//
// The sections of the document are tracked by on/off flags, one per element
// name, not by depth: the end tag of an element of the same name nested
// inside a section ends the section. "my" takes precedence over "data", and
// "data" over "branding", while their flags are set; elements of other names
// are transparent. Element names are matched ignoring ASCII case, attribute
// names exactly.
//
// Mini-XML's return value does not tell whether a document was complete, so
// the reader keeps its own account: any diagnostic of the library, a
// document without any element, a document that ends with elements still
// open, and a root "vantis" written as an empty-element tag make the parse
// fail. A document with another root reads as an empty catalogue.
class CatalogueReader {
 public:
  // Entries are appended to target's top level, texts are appended to.
  CatalogueReader(CustomFXTreeList& target, BrandingTexts& texts);
  ~CatalogueReader();
  CatalogueReader(const CatalogueReader&) = delete;
  CatalogueReader& operator=(const CatalogueReader&) = delete;

  // Parses the document that fd delivers until its end, on the calling
  // thread. True when the document is acceptable (see above). When the
  // catalogue's memory runs out, reading stops early and the parse fails.
  bool parse(int fd);

  // The values of the attributes named in names (exact names; the first of
  // each name), the marker "<?>" for each one that the element does not
  // have. One pass over the element's attributes serves every name: an
  // entry tag carries up to seven and a catalogue a million tags.
  static void locate_attrs(mxml_node_t* node, const char* const* names, const char** values, int n);

 private:
  static void sax_trampoline(mxml_node_t* node, mxml_sax_event_t event, void* reader);
  static mxml_type_t type_trampoline(mxml_node_t* node);
  static void error_trampoline(const char* message);

  void sax_cb(mxml_node_t* node, mxml_sax_event_t event);
  void sax_vantis_cb(mxml_node_t* node, mxml_sax_event_t event);
  void sax_vantis_my_cb(mxml_node_t* node, mxml_sax_event_t event);
  void sax_vantis_branding_cb(mxml_node_t* node, mxml_sax_event_t event);
  void sax_vantis_data_cb(mxml_node_t* node, mxml_sax_event_t event);
  void append_text(FXString& text, mxml_node_t* node, mxml_sax_event_t event);

  void open_dir(mxml_node_t* node);
  void open_file(mxml_node_t* node);
  void give_up(const char* why);

  CatalogueBuilder builder;
  BrandingTexts& texts;

  bool vantis_opened = false;
  bool my_opened = false;
  bool data_opened = false;
  bool branding_opened = false;
  bool name_opened = false;
  bool disk_opened = false;
  bool comments_opened = false;
  bool contact_opened = false;
  bool caption_opened = false;
  bool statusline_bootup_opened = false;
  bool welcome_message_opened = false;

  // The reader's own account of the document.
  bool error_seen = false;
  bool element_seen = false;
  bool empty_root = false;
  long open_elements = 0;
  // The top-level element being read, and whether the parser descended into it.
  mxml_node_t* top_element = nullptr;
  bool top_element_entered = false;
  // Whether the first top-level element has been retained.
  bool anchored = false;
  // The stream being parsed, and whether the reader stopped taking events.
  int source = -1;
  bool given_up = false;
};

#endif
