#ifndef VANTIS_CDECODE_H
#define VANTIS_CDECODE_H

// Streaming Base64 decoder. Every character outside the standard alphabet
// ("=", line feeds, blanks, anything else) is skipped, so decoding cannot
// fail; a final incomplete group yields the bytes it completes.

#include <cstddef>
#include <string>

enum base64_decodestep { step_a, step_b, step_c, step_d };

struct base64_decodestate {
  base64_decodestep step;   // which character of a group comes next
  unsigned char plainchar;  // the partly filled output byte
};

void base64_init_decodestate(base64_decodestate* state);
// Decodes length characters, continuing the stream in state. Only complete
// bytes are written to out (at most base64_decoded_max_length(length) + 1,
// counting a byte pending from before); a partly filled byte stays in state.
// out may be text itself: no byte is written ahead of the input read.
size_t base64_decode_block(const char* text, size_t length, char* out, base64_decodestate* state);
// 0..63 for an alphabet character, -2 for "=", -1 for anything else.
int base64_decode_value(char c);

// The most bytes that length characters can decode to.
size_t base64_decoded_max_length(size_t length);
// Decodes a whole Base64 text into out and ends it with a zero at the first
// zero byte decoded (or after the last byte). Returns the decoded text's
// length. out needs base64_decoded_max_length(length) + 1 bytes and may be
// text itself (the decoded text is never longer). No heap use.
size_t base64_decode_text(const char* text, size_t length, char* out);
std::string base64_decode_text(const char* text, size_t length);

#endif
