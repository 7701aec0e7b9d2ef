#include "catalogue/CatalogueReader.h"

#include <sys/socket.h>

#include <cstring>
#include <new>

#include "ascii.h"
#include "catalogue/CatalogueFormat.h"
#include "catalogue/catalogue_values.h"
#include "debug.h"

namespace cf = catalogue_format;

namespace {
// Mini-XML's type and error callbacks carry no user data; the parse that
// runs on this thread is found here.
thread_local CatalogueReader* active_reader = nullptr;

bool is_element(mxml_node_t* node, const char* name) {
  const char* element = node ? mxmlGetElement(node) : nullptr;
  return element && ascii_iequals(element, name);
}

bool is_tag_event(mxml_sax_event_t event) {
  return event == MXML_SAX_ELEMENT_OPEN || event == MXML_SAX_ELEMENT_CLOSE;
}

// Installs the reader's error and type callbacks for one parse on this
// thread and puts the library's default error output back afterwards.
class ActiveParse {
 public:
  ActiveParse(CatalogueReader* reader, mxml_error_cb_t on_error) {
    active_reader = reader;
    mxmlSetErrorCallback(on_error);
  }
  ~ActiveParse() {
    mxmlSetErrorCallback(nullptr);
    active_reader = nullptr;
  }
  ActiveParse(const ActiveParse&) = delete;
  ActiveParse& operator=(const ActiveParse&) = delete;
};

// A comment attribute that is missing (the marker, in any letter case) is no comment.
size_t comment_length(const char* value) {
  return ascii_iequals(value, cf::MISSING_ATTRIBUTE) ? 0 : std::strlen(value);
}
}  // namespace

CatalogueReader::CatalogueReader(EntrySink& sink, BrandingTexts& texts, const ReadLimits& limits)
    : sink(sink), texts(texts), max_text(limits.max_unit) {}

CatalogueReader::~CatalogueReader() {}

bool CatalogueReader::parse(int fd) {
  ActiveParse active(this, &CatalogueReader::error_trampoline);
  source = fd;
  mxml_node_t* result = mxmlSAXLoadFd(nullptr, fd, &CatalogueReader::type_trampoline,
                                      &CatalogueReader::sax_trampoline, this);
  // The top element is retained (see sax_cb), so a null result means the
  // library gave up, even where it said nothing.
  bool ok = result != nullptr;
  if (result) mxmlDelete(result);
  source = -1;
  FXString* const targets[TEXT_COUNT] = {
      &texts.user,   &texts.disk, &texts.comments, &texts.contact, &texts.branding_caption,
      &texts.branding_statusline_bootup, &texts.branding_welcome_message};
  for (int i = 0; i < TEXT_COUNT; ++i) {
    if (!gathered[i].empty()) targets[i]->append(gathered[i].data(), static_cast<FXint>(gathered[i].size()));
    std::string().swap(gathered[i]);
  }
  if (!ok) DBG_LOG("the parser gave up");
  if (error_seen || given_up) ok = false;
  if (!element_seen) {
    DBG_LOG("no element in the document");
    ok = false;
  }
  if (open_elements != 0) {
    DBG_LOG("the document ends inside %ld elements", open_elements);
    ok = false;
  }
  if (empty_root) {
    DBG_LOG("the root element is empty");
    ok = false;
  }
  if (element_seen && !vantis_seen) {
    DBG_LOG("no catalogue in the document");
    ok = false;
  }
  return ok;
}

void CatalogueReader::locate_attrs(mxml_node_t* node, const char* const* names, const char** values, int n) {
  for (int j = 0; j < n; ++j) values[j] = nullptr;
  int count = mxmlElementGetAttrCount(node);
  for (int i = 0; i < count; ++i) {
    const char* name = nullptr;
    const char* value = mxmlElementGetAttrByIndex(node, i, &name);
    if (!name || !value) continue;
    for (int j = 0; j < n; ++j) {
      if (!values[j] && names[j][0] == name[0] && std::strcmp(names[j], name) == 0) {
        values[j] = value;
        break;
      }
    }
  }
  for (int j = 0; j < n; ++j)
    if (!values[j]) values[j] = cf::MISSING_ATTRIBUTE;
}

// An exception must not unwind through the library's C frames.
void CatalogueReader::sax_trampoline(mxml_node_t* node, mxml_sax_event_t event, void* reader) {
  CatalogueReader* self = static_cast<CatalogueReader*>(reader);
  if (self->given_up) return;
  try {
    self->sax_cb(node, event);
  } catch (const std::bad_alloc&) {
    self->give_up(Stop::out_of_memory);
  }
}

// The callbacks cannot stop the library; shutting the stream down makes it
// see the end of its input after what is already buffered, and makes the
// decompressing thread stop.
void CatalogueReader::give_up(Stop why) {
  DBG_LOG("reading stops: %s", why == Stop::out_of_memory ? "out of memory" : "a text is too long");
  given_up = true;
  stop = why;
  if (source >= 0) shutdown(source, SHUT_RD);
}

// Called whenever the parser descends into an element, which it never does
// for an empty-element tag: the only way to tell <vantis/> from
// <vantis></vantis>, whose events are the same.
mxml_type_t CatalogueReader::type_trampoline(mxml_node_t* node) {
  if (active_reader && node == active_reader->top_element) active_reader->top_element_entered = true;
  return MXML_TEXT;
}

void CatalogueReader::error_trampoline(const char* message) {
  DBG_LOG("mxml: %s", log_escape(message).c_str());
  if (active_reader) active_reader->error_seen = true;
}

void CatalogueReader::sax_cb(mxml_node_t* node, mxml_sax_event_t event) {
  if (event == MXML_SAX_ELEMENT_OPEN) {
    element_seen = true;
    if (open_elements++ == 0) {
      // Keeping the first top-level element alive makes the library return
      // it at the end, and null only when it gave up; a second top-level
      // element becomes the library's own "second root" error.
      if (!anchored) {
        mxmlRetain(node);
        anchored = true;
      }
      top_element = node;
      top_element_entered = false;
    }
  } else if (event == MXML_SAX_ELEMENT_CLOSE) {
    if (--open_elements == 0) {
      if (!top_element_entered && is_element(node, cf::EL_ROOT)) empty_root = true;
      top_element = nullptr;
    }
  }
  if (is_tag_event(event) && is_element(node, cf::EL_ROOT)) {
    vantis_opened = event == MXML_SAX_ELEMENT_OPEN;
    vantis_seen = true;
  }
  if (vantis_opened) sax_vantis_cb(node, event);
}

void CatalogueReader::sax_vantis_cb(mxml_node_t* node, mxml_sax_event_t event) {
  if (is_tag_event(event)) {
    bool v = event == MXML_SAX_ELEMENT_OPEN;
    if (is_element(node, cf::EL_MY))
      my_opened = v;
    else if (is_element(node, cf::EL_DATA))
      data_opened = v;
    else if (is_element(node, cf::EL_BRANDING))
      branding_opened = v;
  }
  if (my_opened)
    sax_vantis_my_cb(node, event);
  else if (data_opened)
    sax_vantis_data_cb(node, event);
  else if (branding_opened)
    sax_vantis_branding_cb(node, event);
}

void CatalogueReader::sax_vantis_my_cb(mxml_node_t* node, mxml_sax_event_t event) {
  if (is_tag_event(event)) {
    bool v = event == MXML_SAX_ELEMENT_OPEN;
    if (is_element(node, cf::EL_USER))
      name_opened = v;
    else if (is_element(node, cf::EL_DISK))
      disk_opened = v;
    else if (is_element(node, cf::EL_COMMENTS))
      comments_opened = v;
    else if (is_element(node, cf::EL_CONTACT))
      contact_opened = v;
    else if (v && is_element(node, cf::EL_SOURCE))
      read_source(node);
  }
  if (name_opened) append_text(USER, node, event);
  if (disk_opened) append_text(DISK, node, event);
  if (comments_opened) append_text(COMMENTS, node, event);
  if (contact_opened) append_text(CONTACT, node, event);
}

void CatalogueReader::sax_vantis_branding_cb(mxml_node_t* node, mxml_sax_event_t event) {
  if (is_tag_event(event)) {
    bool v = event == MXML_SAX_ELEMENT_OPEN;
    if (is_element(node, cf::EL_CAPTION))
      caption_opened = v;
    else if (is_element(node, cf::EL_STATUSLINE))
      statusline_bootup_opened = v;
    else if (is_element(node, cf::EL_WELCOME))
      welcome_message_opened = v;
  }
  if (caption_opened)
    append_text(CAPTION, node, event);
  else if (statusline_bootup_opened)
    append_text(STATUSLINE, node, event);
  else if (welcome_message_opened)
    append_text(WELCOME, node, event);
}

void CatalogueReader::append_text(Text which, mxml_node_t* node, mxml_sax_event_t event) {
  if (event != MXML_SAX_DATA || !node) return;
  int whitespace = 0;
  const char* word = mxmlGetText(node, &whitespace);
  if (!word) return;
  std::string& text = gathered[which];
  const size_t length = std::strlen(word) + (whitespace ? 1 : 0);
  if (text.size() + length > max_text) {
    give_up(Stop::text_too_long);
    return;
  }
  if (whitespace) text += ' ';
  text += word;
}

void CatalogueReader::sax_vantis_data_cb(mxml_node_t* node, mxml_sax_event_t event) {
  if (!is_tag_event(event)) return;
  if (is_element(node, cf::EL_DIR)) {
    // A surplus end tag at the top level is the sink's to ignore.
    if (event == MXML_SAX_ELEMENT_OPEN)
      open_dir(node);
    else
      sink.close_dir();
  } else if (event == MXML_SAX_ELEMENT_OPEN && is_element(node, cf::EL_FILE)) {
    open_file(node);
  }
}

void CatalogueReader::open_dir(mxml_node_t* node) {
  static const char* const NAMES[] = {cf::AT_DIR_NAME, cf::AT_DIR_COMMENT, cf::AT_DIR_SIZE, cf::AT_DIR_UNREADABLE};
  const char* v[4];
  locate_attrs(node, NAMES, v, 4);
  DirEntry dir;
  dir.name = v[0];
  dir.name_len = std::strlen(v[0]);
  dir.comment = v[1];
  dir.comment_len = comment_length(v[1]);
  dir.size = parse_hex_u64(v[2]);
  dir.unreadable = ascii_iequals(v[3], cf::UNREADABLE_VALUE);
  sink.open_dir(dir);
}

void CatalogueReader::open_file(mxml_node_t* node) {
  static const char* const NAMES[] = {cf::AT_FILE_NAME,  cf::AT_FILE_COMMENT, cf::AT_FILE_CHECKED, cf::AT_FILE_SIZE,
                                      cf::AT_FILE_ATIME, cf::AT_FILE_MTIME,   cf::AT_FILE_CTIME,   cf::AT_FILE_CHECKSUM};
  const char* v[8];
  locate_attrs(node, NAMES, v, 8);
  FileEntry file;
  file.name = v[0];
  file.name_len = std::strlen(v[0]);
  file.comment = v[1];
  file.comment_len = comment_length(v[1]);
  file.checked = ascii_iequals(v[2], cf::CHECKED_VALUE);
  file.size = parse_hex_u64(v[3]);
  DBG_LOG("file str %s", log_escape(v[0]).c_str());
  file.atime = parse_hex_time(v[4]);
  file.mtime = parse_hex_time(v[5]);
  file.ctime = parse_hex_time(v[6]);
  file.checksum = parse_checksum(v[7], checksum) ? checksum : nullptr;
  sink.add_file(file);
}

// A later "source" replaces an earlier one as a whole; an attribute that is
// missing leaves its fact unknown.
void CatalogueReader::read_source(mxml_node_t* node) {
  static const char* const NAMES[] = {cf::AT_SOURCE_PATH,  cf::AT_SOURCE_HOST, cf::AT_SOURCE_UUID, cf::AT_SOURCE_LABEL,
                                      cf::AT_SOURCE_TOTAL, cf::AT_SOURCE_FREE, cf::AT_SOURCE_TIME};
  const char* v[7];
  locate_attrs(node, NAMES, v, 7);
  auto text = [](const char* value) {
    return std::strcmp(value, cf::MISSING_ATTRIBUTE) == 0 ? FXString() : name_decode(FXString(value));
  };
  CatalogueSource& source = texts.source;
  source = CatalogueSource();
  source.known = true;
  source.path = text(v[0]);
  source.host = text(v[1]);
  source.fs_uuid = text(v[2]);
  source.fs_label = text(v[3]);
  source.space_known = std::strcmp(v[4], cf::MISSING_ATTRIBUTE) != 0 && std::strcmp(v[5], cf::MISSING_ATTRIBUTE) != 0;
  if (source.space_known) {
    source.total_bytes = parse_hex_u64(v[4]);
    source.free_bytes = parse_hex_u64(v[5]);
  }
  source.scan_time = static_cast<int64_t>(parse_hex_u64(v[6]));
}
