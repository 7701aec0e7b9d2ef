#ifndef VANTIS_CATALOGUE_VALUES_H
#define VANTIS_CATALOGUE_VALUES_H

// Turning the values of a catalogue file back into what they stand for:
// hexadecimal numbers and Base64 texts.

#include "branding.h"
#include "catalogue/records.h"
#include "fox_string.h"

// An unsigned 64-bit number in base 16, read as strtoull reads it but
// independent of the locale: optional blanks (space, \t, \n, \v, \f, \r), an
// optional sign, an optional "0x" or "0X", then hexadecimal digits of either
// case up to the first other character. No digits give 0, a minus sign
// negates modulo 2^64, a value too large for 64 bits gives the largest one
// whatever the sign.
FXulong parse_hex_u64(const char* text);

// A time: the low 32 bits of parse_hex_u64 as a signed value.
FXint parse_hex_time(const char* text);

// A file's checksum: exactly 2 * CHECKSUM_BYTES hexadecimal digits of
// either case, most significant byte first, and nothing else. False (and
// out untouched) for any other text: the file then has no checksum.
bool parse_checksum(const char* text, unsigned char (&out)[CHECKSUM_BYTES]);

// The clear text of a Base64 text: characters outside the alphabet are
// skipped, and the result ends before the first zero byte. An empty text
// stays empty.
FXString name_decode(const FXString& encoded);

// The seven texts as a catalogue file holds them (Base64) made clear, as a
// load shows them: a "\n" written out in the welcome message is a line break.
void decode_branding_texts(BrandingTexts& texts);

// Decodes a record text in place. The bytes are the catalogue store's own
// writable copy of what the file held, and the clear text is never longer.
void decode_in_place(vn_text& text);

#endif
