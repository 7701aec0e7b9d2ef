/*
 * Turns a catalogue file's values back into numbers and texts. Hexadecimal digits are looked up in
 * a 256-entry table built at compile time. A checksum must be exactly the right number of
 * hexadecimal digits. Base64 texts are decoded either into a new FXString or in place over a
 * record's own bytes in the store. decode_branding_texts decodes all seven texts and only then
 * turns the written-out "\n" of the welcome message into line breaks.
 */
#include "catalogue/catalogue_values.h"

#include "catalogue/CatalogueStore.h"

#include <cstdint>
#include <cstring>
#include <limits>

#include "base64/cdecode.h"

namespace {
bool is_blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

struct HexTable {
  signed char value[256];
};

// A table instead of range tests: the digits of sizes and times are random,
// and the branches of range tests mispredict.
constexpr HexTable make_hex_table() {
  HexTable t{};
  // Every byte that is not a hexadecimal digit maps to -1, which ends the digit loops.
  for (int i = 0; i < 256; ++i) t.value[i] = -1;
  for (int i = 0; i < 10; ++i) t.value['0' + i] = static_cast<signed char>(i);
  for (int i = 0; i < 6; ++i) {
    t.value['a' + i] = static_cast<signed char>(10 + i);
    t.value['A' + i] = static_cast<signed char>(10 + i);
  }
  return t;
}

constexpr HexTable HEX = make_hex_table();

int hex_digit(char c) { return HEX.value[static_cast<unsigned char>(c)]; }
}  // namespace

FXulong parse_hex_u64(const char* text) {
  const char* p = text;
  while (is_blank(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  // "0x" is a prefix only when a digit follows; otherwise the 0 is the number.
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && hex_digit(p[2]) >= 0) p += 2;
  const FXulong max = std::numeric_limits<FXulong>::max();
  FXulong value = 0;
  bool overflow = false;
  for (int d; (d = hex_digit(*p)) >= 0; ++p) {
    // Checked before the shift, since a value above max >> 4 would lose its top digit. The loop
    // still runs over the remaining digits, and the result is max; "10000000000000000" (17 digits)
    // overflows.
    if (value > (max >> 4)) overflow = true;
    value = (value << 4) | static_cast<FXulong>(d);
  }
  if (overflow) return max;
  // ~value + 1 negates modulo 2^64, so "-1" gives all ones.
  return negative ? ~value + 1 : value;
}

FXint parse_hex_time(const char* text) {
  // Only the low 32 bits are kept, then read as signed: "ffffffff" gives -1.
  return static_cast<FXint>(static_cast<uint32_t>(parse_hex_u64(text) & 0xffffffffu));
}

bool parse_checksum(const char* text, unsigned char (&out)[CHECKSUM_BYTES]) {
  // The digits go into a local array first, so out is left untouched when the text fails.
  unsigned char bytes[CHECKSUM_BYTES];
  for (size_t i = 0; i < 2 * CHECKSUM_BYTES; ++i) {
    const int d = hex_digit(text[i]);
    if (d < 0) return false;
    if (i % 2 == 0)
      bytes[i / 2] = static_cast<unsigned char>(d << 4);
    else
      bytes[i / 2] |= static_cast<unsigned char>(d);
  }
  // The character right after the digits must be the terminator; a longer text is refused.
  if (text[2 * CHECKSUM_BYTES] != 0) return false;
  std::memcpy(out, bytes, CHECKSUM_BYTES);
  return true;
}

FXString name_decode(const FXString& encoded) {
  FXString out;
  if (encoded.empty()) return out;
  size_t n = static_cast<size_t>(encoded.length());
  // Room for the longest possible result plus one byte, then cut to the length the decoder
  // reports.
  out.length(static_cast<FXint>(base64_decoded_max_length(n) + 1));
  size_t len = base64_decode_text(encoded.text(), n, &out[0]);
  out.trunc(static_cast<FXint>(len));
  return out;
}

void decode_branding_texts(BrandingTexts& t) {
  t.user = name_decode(t.user);
  t.disk = name_decode(t.disk);
  t.comments = name_decode(t.comments);
  t.contact = name_decode(t.contact);
  t.branding_welcome_message = name_decode(t.branding_welcome_message);
  t.branding_statusline_bootup = name_decode(t.branding_statusline_bootup);
  t.branding_caption = name_decode(t.branding_caption);
  // The substitution comes after decoding, and only the welcome message gets it.
  t.branding_welcome_message.substitute("\\n", "\n");
}

void decode_in_place(vn_text& text) {
  if (text.empty()) return;
  char* bytes = const_cast<char*>(text.text());
  // The record keeps its bytes, but its length becomes the decoded count.
  CatalogueStore::set_length(text, base64_decode_text(bytes, text.length(), bytes));
}
