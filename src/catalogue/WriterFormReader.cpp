#include "catalogue/WriterFormReader.h"

#include <cstring>
#include <new>

#include "catalogue/CatalogueFormat.h"
#include "catalogue/catalogue_values.h"
#include "debug.h"

namespace {

// What a byte may be inside the values of the writer's form. Base64 texts
// take the alphabet, "=" and the line feeds the encoder puts in; every
// other byte (a reference, white space, anything outside ASCII, a quote)
// ends the value, and where the form does not allow it there, the reader
// declines.
enum : unsigned char { BASE64 = 1, HEX = 2 };

struct ByteTable {
  unsigned char kind[256];
  signed char hex[256];
};

constexpr ByteTable make_bytes() {
  ByteTable t{};
  for (int c = 0; c < 256; ++c) t.hex[c] = -1;
  for (int c = 'A'; c <= 'Z'; ++c) t.kind[c] = BASE64;
  for (int c = 'a'; c <= 'z'; ++c) t.kind[c] = BASE64;
  for (int c = '0'; c <= '9'; ++c) {
    t.kind[c] = BASE64 | HEX;
    t.hex[c] = static_cast<signed char>(c - '0');
  }
  for (int i = 0; i < 6; ++i) {
    t.kind['a' + i] |= HEX;
    t.kind['A' + i] |= HEX;
    t.hex['a' + i] = static_cast<signed char>(10 + i);
    t.hex['A' + i] = static_cast<signed char>(10 + i);
  }
  const char others[] = "+/=\n";
  for (size_t i = 0; i + 1 < sizeof others; ++i) t.kind[static_cast<unsigned char>(others[i])] = BASE64;
  return t;
}

constexpr ByteTable BYTES = make_bytes();

inline const char* base64_end(const char* p) {
  while (BYTES.kind[static_cast<unsigned char>(*p)] & BASE64) ++p;
  return p;
}

template <size_t N>
inline bool starts(const char* p, const char (&literal)[N]) {
  return std::memcmp(p, literal, N - 1) == 0;
}

// A hexadecimal value and its closing quote, read as parse_hex_u64 reads
// it; null past the longest the reader takes (16 digits, so no overflow).
inline const char* hex_value(const char* p, uint64_t& value) {
  const char* start = p;
  uint64_t v = 0;
  for (int d; (d = BYTES.hex[static_cast<unsigned char>(*p)]) >= 0; ++p) v = (v << 4) | static_cast<uint64_t>(d);
  if (*p != '"' || p - start > 16) return nullptr;
  value = v;
  return p + 1;
}

// A Base64 value and its closing quote.
inline const char* text_value(const char* p, const char*& text, size_t& length) {
  text = p;
  p = base64_end(p);
  if (*p != '"') return nullptr;
  length = static_cast<size_t>(p - text);
  return p + 1;
}

inline int32_t as_time(uint64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value & 0xffffffffu)); }

// The document up to the first entry, one unit (up to a '>') per step: the
// text of the owner or branding text that comes before the markup, if any,
// then the markup.
struct HeadStep {
  int text;
  const char* markup;
};

const int NONE = -1;
const HeadStep HEAD[] = {
    {NONE, "<?xml version=\"1.0\" encoding=\"utf-8\"?>"},
    {NONE, "<vantis>"},
    {NONE, "<my>"},
    {NONE, "<name>"},
    {0, "</name>"},
    {NONE, "<disk>"},
    {1, "</disk>"},
    {NONE, "<comments>"},
    {2, "</comments>"},
    {NONE, "<contact>"},
    {3, "</contact>"},
    // Where "source" may come first.
    {NONE, "</my>"},
    {NONE, "<branding>"},
    {NONE, "<caption>"},
    {4, "</caption>"},
    {NONE, "<statusline-bootup>"},
    {5, "</statusline-bootup>"},
    {NONE, "<welcome-msg>"},
    {6, "</welcome-msg>"},
    {NONE, "</branding>"},
    {NONE, "<data>"},
};
const size_t HEAD_STEPS = sizeof HEAD / sizeof HEAD[0];
const size_t SOURCE_STEP = 11;
// Elements open inside the entries besides the directories: the root and "data".
const size_t OPEN_AROUND_ENTRIES = 2;
// The head nests three deep ("vantis", "my", "name"); its longest markup
// is the declaration. Lower ceilings are left to the general reader.
const size_t HEAD_DEPTH = 3;
const size_t HEAD_UNIT = std::strlen(HEAD[0].markup);
// A unit kept for the next piece may hold a text of max_unit bytes and the
// end tag after it.
const size_t END_TAG_ROOM = 64;

}  // namespace

WriterFormReader::WriterFormReader(EntrySink& sink, BrandingTexts& texts, const ReadLimits& limits)
    : sink(sink), texts(texts), limits(limits) {
  if (limits.max_depth < HEAD_DEPTH || limits.max_unit < HEAD_UNIT) phase = Phase::declined;
}

void WriterFormReader::decline() { phase = Phase::declined; }

bool WriterFormReader::feed(char* bytes, size_t n) {
  if (phase == Phase::declined) return false;
  total += n;
  if (total > limits.max_document || phase == Phase::ended) {
    // Anything after the root, or a document past its ceiling.
    if (n) decline();
    return phase != Phase::declined;
  }
  char* begin = bytes;
  char* const end = bytes + n;
  if (carried && carried <= HEADROOM) {
    // The unit cut at the end of the last piece goes in front of this one.
    begin -= carried;
    std::memcpy(begin, carry.data(), carried);
    carried = 0;
  } else if (carried) {
    // A long unit: gathered apart until its '>' comes.
    const char* gt = static_cast<const char*>(std::memchr(bytes, '>', n));
    const size_t take = gt ? static_cast<size_t>(gt + 1 - bytes) : n;
    if (carried + take > limits.max_unit + END_TAG_ROOM) {
      decline();
      return false;
    }
    carry.resize(carried + take + SLACK);
    std::memcpy(carry.data() + carried, bytes, take);
    carried += take;
    if (!gt) return true;
    const size_t unit = carried;
    carried = 0;
    parse(carry.data(), carry.data() + unit);
    if (phase == Phase::declined) return false;
    begin = bytes + take;
  }
  const char* last = static_cast<const char*>(memrchr(begin, '>', static_cast<size_t>(end - begin)));
  const char* rest = last ? last + 1 : begin;
  if (last) parse(begin, rest);
  if (phase == Phase::declined) return false;
  const size_t left = static_cast<size_t>(end - rest);
  if (left > limits.max_unit + END_TAG_ROOM) {
    decline();
    return false;
  }
  if (left) {
    if (carry.size() < left + SLACK) carry.resize(left + SLACK);
    std::memcpy(carry.data(), rest, left);
    carried = left;
  }
  return true;
}

bool WriterFormReader::finish() {
  if (phase != Phase::ended || carried) {
    decline();
    return false;
  }
  FXString* const targets[TEXT_COUNT] = {&texts.user,           &texts.disk,
                                         &texts.comments,       &texts.contact,
                                         &texts.branding_caption, &texts.branding_statusline_bootup,
                                         &texts.branding_welcome_message};
  for (int i = 0; i < TEXT_COUNT; ++i) {
    if (!gathered[i].empty()) targets[i]->assign(gathered[i].data(), static_cast<FXint>(gathered[i].size()));
    std::string().swap(gathered[i]);
  }
  return true;
}

void WriterFormReader::parse(const char* p, const char* end) {
  while (p && p < end) {
    switch (phase) {
      case Phase::head:
        p = parse_head(p);
        break;
      case Phase::data:
        p = parse_entries(p, end);
        break;
      case Phase::tail:
        if (starts(p, "</vantis>")) {
          phase = Phase::ended;
          p += 9;
        } else {
          p = nullptr;
        }
        break;
      case Phase::ended:
      case Phase::declined:
        p = nullptr;
        break;
    }
  }
  if (!p || p != end) decline();
}

const char* WriterFormReader::parse_head(const char* p) {
  const HeadStep& step = HEAD[head_step];
  if (step.text != NONE) {
    p = gather(p, static_cast<Text>(step.text));
    if (!p) return nullptr;
  } else if (head_step == SOURCE_STEP && starts(p, "<source") && !texts.source.known) {
    return parse_source(p);
  }
  const size_t length = std::strlen(step.markup);
  if (std::memcmp(p, step.markup, length) != 0) return nullptr;
  if (++head_step == HEAD_STEPS) phase = Phase::data;
  return p + length;
}

// A branding text as the general reader gathers it word by word: every run
// of white space (here, the encoder's line feeds) becomes one space.
const char* WriterFormReader::gather(const char* p, Text which) {
  std::string& text = gathered[which];
  bool blank = false;
  for (;; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (!(BYTES.kind[c] & BASE64)) break;
    if (c == '\n') {
      if (!blank) text += ' ';
      blank = true;
    } else {
      text += static_cast<char>(c);
      blank = false;
    }
  }
  if (*p != '<' || text.size() > limits.max_unit) return nullptr;
  return p;
}

const char* WriterFormReader::parse_entries(const char* p, const char* end) {
  while (p < end) {
    if (starts(p, "<file name=\"")) {
      p = parse_file(p);
    } else if (starts(p, "<dir name=\"")) {
      p = parse_dir(p);
    } else if (starts(p, "</dir>")) {
      if (depth == 0) return nullptr;
      --depth;
      sink.close_dir();
      p += 6;
    } else if (starts(p, "</data>") && depth == 0) {
      phase = Phase::tail;
      return p + 7;
    } else {
      return nullptr;
    }
    if (!p) return nullptr;
  }
  return p;
}

const char* WriterFormReader::parse_file(const char* p) {
  const char* const tag = p;
  FileEntry file;
  uint64_t value = 0;
  p = text_value(p + 12, file.name, file.name_len);
  if (!p) return nullptr;
  if (starts(p, " ch=\"t\"")) {
    file.checked = true;
    p += 7;
  }
  if (starts(p, " s=\"")) {
    if (!(p = hex_value(p + 4, value))) return nullptr;
    file.size = value;
  }
  if (!starts(p, " at=\"") || !(p = hex_value(p + 5, value))) return nullptr;
  file.atime = as_time(value);
  if (!starts(p, " mt=\"") || !(p = hex_value(p + 5, value))) return nullptr;
  file.mtime = as_time(value);
  if (!starts(p, " ct=\"") || !(p = hex_value(p + 5, value))) return nullptr;
  file.ctime = as_time(value);
  if (starts(p, " cmm=\"") && !(p = text_value(p + 6, file.comment, file.comment_len))) return nullptr;
  unsigned char checksum[CHECKSUM_BYTES];
  if (starts(p, " h=\"")) {
    p += 4;
    for (size_t i = 0; i < CHECKSUM_BYTES; ++i, p += 2) {
      const int high = BYTES.hex[static_cast<unsigned char>(p[0])];
      const int low = BYTES.hex[static_cast<unsigned char>(p[1])];
      if (high < 0 || low < 0) return nullptr;
      checksum[i] = static_cast<unsigned char>(high << 4 | low);
    }
    if (*p++ != '"') return nullptr;
    file.checksum = checksum;
  }
  if (!starts(p, "/>")) return nullptr;
  p += 2;
  if (static_cast<size_t>(p - tag) > limits.max_unit) return nullptr;
  if (log_enabled()) {
    const std::string name(file.name, file.name_len);
    DBG_LOG("file str %s", log_escape(name.c_str()).c_str());
  }
  sink.add_file(file);
  return p;
}

const char* WriterFormReader::parse_dir(const char* p) {
  const char* const tag = p;
  DirEntry dir;
  p = text_value(p + 11, dir.name, dir.name_len);
  if (!p) return nullptr;
  if (starts(p, " c=\"") && !(p = text_value(p + 4, dir.comment, dir.comment_len))) return nullptr;
  if (starts(p, " size=\"") && !(p = hex_value(p + 7, dir.size))) return nullptr;
  if (starts(p, " u=\"t\"")) {
    dir.unreadable = true;
    p += 6;
  }
  if (*p != '>') return nullptr;
  ++p;
  if (static_cast<size_t>(p - tag) > limits.max_unit || OPEN_AROUND_ENTRIES + depth + 1 > limits.max_depth)
    return nullptr;
  ++depth;
  sink.open_dir(dir);
  return p;
}

// What the catalogue records about its source, decoded at once as the
// general reader does: every attribute may be missing, in this order.
const char* WriterFormReader::parse_source(const char* p) {
  namespace cf = catalogue_format;
  const char* const tag = p;
  p += 7;
  CatalogueSource source;
  source.known = true;
  FXString* const texts_in_order[] = {&source.path, &source.host, &source.fs_uuid, &source.fs_label};
  const char* const text_names[] = {" path=\"", " host=\"", " uuid=\"", " label=\""};
  for (size_t i = 0; i < 4; ++i) {
    const size_t length = std::strlen(text_names[i]);
    if (std::strncmp(p, text_names[i], length) != 0) continue;
    const char* text;
    size_t text_length;
    if (!(p = text_value(p + length, text, text_length))) return nullptr;
    *texts_in_order[i] = name_decode(FXString(text, static_cast<FXint>(text_length)));
  }
  const bool has_total = starts(p, " total=\"");
  if (has_total && !(p = hex_value(p + 8, source.total_bytes))) return nullptr;
  const bool has_free = starts(p, " free=\"");
  if (has_free && !(p = hex_value(p + 7, source.free_bytes))) return nullptr;
  source.space_known = has_total && has_free;
  if (!source.space_known) source.total_bytes = source.free_bytes = 0;
  uint64_t time = 0;
  if (starts(p, " time=\"") && !(p = hex_value(p + 7, time))) return nullptr;
  source.scan_time = static_cast<int64_t>(time);
  if (!starts(p, "/>")) return nullptr;
  p += 2;
  if (static_cast<size_t>(p - tag) > limits.max_unit) return nullptr;
  texts.source = source;
  return p;
}
