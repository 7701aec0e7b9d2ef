#ifndef VANTIS_CATALOGUE_READER_H
#define VANTIS_CATALOGUE_READER_H

#include <mxml.h>

#include <string>

#include "branding.h"
#include "catalogue/EntrySink.h"
#include "catalogue/MarkupGuard.h"
#include "catalogue/records.h"

// Reads one catalogue document with Mini-XML in SAX style into an entry sink
// and a set of branding texts: every name, comment and text is handed on
// still in its Base64 form (the tree's builder keeps it so until the
// decoding pass; other sinks decode what they need). What the catalogue
// records about its source is decoded at once.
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
// open, a root "vantis" written as an empty-element tag, and a document
// without any "vantis" element (an XML file that is not a catalogue) make
// the parse fail.
//
// Reading stops early, and the parse fails, when the catalogue's store
// reaches its ceiling (CatalogueStore) or a gathered branding text grows
// longer than the limits' max_unit; stopped() then tells which.
class CatalogueReader {
 public:
  enum class Stop { no, out_of_memory, text_too_long };

  // Entries go to sink, texts are appended to.
  CatalogueReader(EntrySink& sink, BrandingTexts& texts, const ReadLimits& limits = ReadLimits());
  ~CatalogueReader();
  CatalogueReader(const CatalogueReader&) = delete;
  CatalogueReader& operator=(const CatalogueReader&) = delete;

  // Parses the document that fd delivers until its end, on the calling
  // thread. True when the document is acceptable (see above). When the
  // catalogue's memory runs out, reading stops early and the parse fails.
  bool parse(int fd);
  Stop stopped() const { return stop; }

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
  enum Text { USER, DISK, COMMENTS, CONTACT, CAPTION, STATUSLINE, WELCOME, TEXT_COUNT };
  void append_text(Text which, mxml_node_t* node, mxml_sax_event_t event);

  void open_dir(mxml_node_t* node);
  void open_file(mxml_node_t* node);
  void read_source(mxml_node_t* node);
  void give_up(Stop why);

  EntrySink& sink;
  BrandingTexts& texts;
  size_t max_text;
  // The branding texts as they are gathered word by word, handed to texts
  // when the parse ends: appended to word by word, a toolkit string would be
  // copied whole for every word.
  std::string gathered[TEXT_COUNT];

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
  bool vantis_seen = false;
  bool empty_root = false;
  long open_elements = 0;
  // The top-level element being read, and whether the parser descended into it.
  mxml_node_t* top_element = nullptr;
  bool top_element_entered = false;
  // Whether the first top-level element has been retained.
  bool anchored = false;
  // The checksum of the file entry being handed on.
  unsigned char checksum[CHECKSUM_BYTES];
  // The stream being parsed, and whether the reader stopped taking events.
  int source = -1;
  bool given_up = false;
  Stop stop = Stop::no;
};

#endif
