/*
 * Builds a catalogue document's markup as text appended to strings the caller owns: the head
 * pieces with the seven Base64 texts and an optional source element, each directory and file tag,
 * and the tail. Numbers go out as hexadecimal without leading zeros, and texts as Base64 of their
 * UTF-8 form. Attributes that hold nothing are left out: an empty comment, a zero size, an unset
 * mark. append_subtree_tags walks the tree items without recursion, putting start tags down on the
 * way in and end tags on the way back up, and hands the buffer to spill once it reaches the
 * threshold.
 */
#include "catalogue/catalogue_tags.h"

#include <cstring>

#include "base64/cencode.h"
#include "catalogue/CatalogueFormat.h"
#include "unix.h"
#include "widgets/CustomFXTreeItem.h"

namespace fmt = catalogue_format;

namespace {

// Digits are written backwards from the end of a 16-byte buffer, which is enough for the 16 digits
// of 64 bits; the do-while still writes one digit for 0. For 0x1F0 it writes '0', 'F', '1' and
// appends "1F0".
void append_hex(std::string& out, FXulong value, const char* digits) {
  char buf[16];
  char* p = buf + sizeof buf;
  do {
    *--p = digits[value & 15];
    value >>= 4;
  } while (value);
  out.append(p, static_cast<size_t>(buf + sizeof buf - p));
}

// The opening of one attribute: a space, its name, "=" and the opening quote.
void open_attribute(std::string& out, const char* name) {
  out += ' ';
  out += name;
  out += "=\"";
}

void append_text_attribute(std::string& out, const char* name, const vn_text& value) {
  open_attribute(out, name);
  append_encoded_text(out, value.text(), value.length());
  out += '"';
}

}  // namespace

// The UTF-8 bytes are put at the end of out and encoded behind themselves;
// the Base64 text then moves down over them. out is the only buffer used.
void append_encoded_text(std::string& out, const char* text, size_t n) {
  size_t start = out.size();
  append_local_as_utf8(out, text, n);
  size_t len = out.size() - start;
  // An empty text leaves out unchanged.
  if (len == 0) return;
  // Room after the UTF-8 bytes for their Base64 text, plus one spare byte.
  out.resize(start + len + base64_encoded_length(len) + 1);
  size_t encoded = base64_encode_text(&out[start], len, &out[start + len]);
  // memmove, because the Base64 text is usually longer than len and so overlaps the bytes it moves
  // over.
  std::memmove(&out[start], &out[start + len], encoded);
  out.resize(start + encoded);
}

void append_hex_size(std::string& out, FXulong value) { append_hex(out, value, "0123456789ABCDEF"); }

// The cast keeps t's 32-bit two's-complement pattern, so -1 is written as "ffffffff".
void append_hex_time(std::string& out, FXint t) {
  append_hex(out, static_cast<FXuint>(t), "0123456789abcdef");
}

void append_dir_start_tag(std::string& out, const vn_dir& dir) {
  out += '<';
  out += fmt::EL_DIR;
  append_text_attribute(out, fmt::AT_DIR_NAME, dir.name);
  if (!dir.comment.empty()) append_text_attribute(out, fmt::AT_DIR_COMMENT, dir.comment);
  if (dir.size != 0) {
    open_attribute(out, fmt::AT_DIR_SIZE);
    append_hex_size(out, dir.size);
    out += '"';
  }
  if (dir.unreadable) {
    open_attribute(out, fmt::AT_DIR_UNREADABLE);
    out += fmt::UNREADABLE_VALUE;
    out += '"';
  }
  out += '>';
}

void append_dir_end_tag(std::string& out) {
  out += "</";
  out += fmt::EL_DIR;
  out += '>';
}

void append_file_tag(std::string& out, const vn_file& file) {
  out += '<';
  out += fmt::EL_FILE;
  append_text_attribute(out, fmt::AT_FILE_NAME, file.name);
  if (file.checked) {
    open_attribute(out, fmt::AT_FILE_CHECKED);
    out += fmt::CHECKED_VALUE;
    out += '"';
  }
  if (file.size != 0) {
    open_attribute(out, fmt::AT_FILE_SIZE);
    append_hex_size(out, file.size);
    out += '"';
  }
  // The three times are always written, even when zero, in the order atime, mtime, ctime.
  const char* time_names[3] = {fmt::AT_FILE_ATIME, fmt::AT_FILE_MTIME, fmt::AT_FILE_CTIME};
  const FXint times[3] = {file.utc_atime, file.utc_mtime, file.utc_ctime};
  for (int i = 0; i < 3; ++i) {
    open_attribute(out, time_names[i]);
    append_hex_time(out, times[i]);
    out += '"';
  }
  if (!file.comment.empty()) append_text_attribute(out, fmt::AT_FILE_COMMENT, file.comment);
  // A null checksum writes no attribute; otherwise each byte becomes two lower-case digits, the
  // high nibble first.
  if (file.checksum) {
    open_attribute(out, fmt::AT_FILE_CHECKSUM);
    static const char DIGITS[] = "0123456789abcdef";
    for (size_t i = 0; i < CHECKSUM_BYTES; ++i) {
      out += DIGITS[file.checksum[i] >> 4];
      out += DIGITS[file.checksum[i] & 15];
    }
    out += '"';
  }
  out += "/>";
}

void append_subtree_tags(std::string& out, const CustomFXTreeItem* item, size_t spill_at,
                         const std::function<void(std::string&)>& spill) {
  // top is where the walk stops; its own siblings are never visited.
  const CustomFXTreeItem* top = item;
  for (;;) {
    bool enter = false;
    if (const vn_dir* dir = as_dir(item->getData())) {
      append_dir_start_tag(out, *dir);
      // A directory with children stays open until the walk climbs back out of it; an empty one is
      // closed at once. An item with neither record writes nothing and is not entered, so
      // everything below it is skipped.
      enter = item->getFirst() != nullptr;
      if (!enter) append_dir_end_tag(out);
    } else if (const vn_file* file = as_file(item->getData())) {
      append_file_tag(out, *file);
    }
    // The check runs once per entry, so out can pass spill_at by one entry's tags plus the end
    // tags written on the last climb.
    if (out.size() >= spill_at) spill(out);
    if (enter) {
      item = item->getFirst();
      continue;
    }
    // Each step up closes one directory, including top itself when top is a directory that was
    // entered.
    while (item != top && !item->getNext()) {
      item = item->getParent();
      append_dir_end_tag(out);
    }
    // This also ends the walk at once for a top item that was not entered.
    if (item == top) return;
    item = item->getNext();
  }
}

namespace {
std::string start_tag(const char* name) { return std::string("<") + name + ">"; }
std::string end_tag(const char* name) { return std::string("</") + name + ">"; }
std::string encoded(const FXString& text) {
  std::string out;
  append_encoded_text(out, text.text(), static_cast<size_t>(text.length()));
  return out;
}

void append_source_text(std::string& out, const char* name, const FXString& value) {
  // An empty value leaves out the attribute.
  if (value.empty()) return;
  open_attribute(out, name);
  append_encoded_text(out, value.text(), static_cast<size_t>(value.length()));
  out += '"';
}

void append_source_number(std::string& out, const char* name, uint64_t value, const char* digits) {
  open_attribute(out, name);
  append_hex(out, value, digits);
  out += '"';
}

// Nothing for a catalogue that does not know its source, so that a file
// without one is saved exactly as it was read.
std::string source_tag(const CatalogueSource& source) {
  std::string out;
  if (!source.known) return out;
  out += '<';
  out += fmt::EL_SOURCE;
  append_source_text(out, fmt::AT_SOURCE_PATH, source.path);
  append_source_text(out, fmt::AT_SOURCE_HOST, source.host);
  append_source_text(out, fmt::AT_SOURCE_UUID, source.fs_uuid);
  append_source_text(out, fmt::AT_SOURCE_LABEL, source.fs_label);
  // Total and free space appear only when they are known, but the scan time is always written.
  if (source.space_known) {
    append_source_number(out, fmt::AT_SOURCE_TOTAL, source.total_bytes, "0123456789ABCDEF");
    append_source_number(out, fmt::AT_SOURCE_FREE, source.free_bytes, "0123456789ABCDEF");
  }
  append_source_number(out, fmt::AT_SOURCE_TIME, static_cast<uint64_t>(source.scan_time), "0123456789abcdef");
  out += "/>";
  return out;
}
}  // namespace

// Each text's Base64 is a piece of its own between pieces of fixed markup. The source element sits
// inside EL_MY after the contact text, and the last piece opens the entry list.
void document_head_pieces(const BrandingTexts& texts, std::string (&pieces)[DOCUMENT_HEAD_PIECES]) {
  pieces[0] = std::string(fmt::XML_DECLARATION) + start_tag(fmt::EL_ROOT);
  pieces[1] = start_tag(fmt::EL_MY);
  pieces[2] = start_tag(fmt::EL_USER);
  pieces[3] = encoded(texts.user);
  pieces[4] = end_tag(fmt::EL_USER) + start_tag(fmt::EL_DISK);
  pieces[5] = encoded(texts.disk);
  pieces[6] = end_tag(fmt::EL_DISK) + start_tag(fmt::EL_COMMENTS);
  pieces[7] = encoded(texts.comments);
  pieces[8] = end_tag(fmt::EL_COMMENTS) + start_tag(fmt::EL_CONTACT);
  pieces[9] = encoded(texts.contact);
  pieces[10] = end_tag(fmt::EL_CONTACT) + source_tag(texts.source) + end_tag(fmt::EL_MY) + start_tag(fmt::EL_BRANDING) +
               start_tag(fmt::EL_CAPTION);
  pieces[11] = encoded(texts.branding_caption);
  pieces[12] = end_tag(fmt::EL_CAPTION) + start_tag(fmt::EL_STATUSLINE);
  pieces[13] = encoded(texts.branding_statusline_bootup);
  pieces[14] = end_tag(fmt::EL_STATUSLINE) + start_tag(fmt::EL_WELCOME);
  pieces[15] = encoded(texts.branding_welcome_message);
  pieces[16] = end_tag(fmt::EL_WELCOME) + end_tag(fmt::EL_BRANDING) + start_tag(fmt::EL_DATA);
}

std::string document_tail() { return end_tag(fmt::EL_DATA) + end_tag(fmt::EL_ROOT); }
