/*
 * Decodes Base64 through a 256-entry table built at compile time and a four-step state machine
 * that carries a partly filled byte across calls. At the start of a group, a fast path turns four
 * alphabet characters into three bytes. Any other character drops to the one-character path, which
 * skips it. The text helpers decode the whole input as one block and cut the result at its first
 * zero byte.
 */
#include "base64/cdecode.h"

#include <cstring>

namespace {

struct DecodeTable {
  signed char value[256];
};

constexpr DecodeTable make_decode_table() {
  const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  DecodeTable t{};
  for (int i = 0; i < 256; ++i) t.value[i] = -1;
  for (int i = 0; i < 64; ++i) t.value[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
  // The value -2 lets base64_decode_value tell "=" apart; the decoder treats it like any negative
  // value and skips it.
  t.value[static_cast<unsigned char>('=')] = -2;
  return t;
}

constexpr DecodeTable DECODE = make_decode_table();

}  // namespace

void base64_init_decodestate(base64_decodestate* state) {
  state->step = step_a;
  state->plainchar = 0;
}

size_t base64_decode_block(const char* text, size_t length, char* out, base64_decodestate* state) {
  const unsigned char* in = reinterpret_cast<const unsigned char*>(text);
  const unsigned char* end = in + length;
  char* o = out;
  base64_decodestep step = state->step;
  unsigned plain = state->plainchar;
  for (; in < end; ++in) {
    // Four characters of the alphabet at the start of a group, the common
    // case, make three bytes at once. The output never overtakes the input,
    // so a text may be decoded in place.
    if (step == step_a) {
      while (end - in >= 4) {
        const int a = DECODE.value[in[0]];
        const int b = DECODE.value[in[1]];
        const int c = DECODE.value[in[2]];
        const int d = DECODE.value[in[3]];
        // A negative value in any of the four sets the sign bit of the OR, so one test sends the
        // whole group to the one-character path.
        if ((a | b | c | d) < 0) break;
        // For example "TWFu" gives 19, 22, 5, 46: 19<<2|22>>4 = 77, (22&15)<<4|5>>2 = 97,
        // (5&3)<<6|46 = 110.
        o[0] = static_cast<char>(unsigned(a) << 2 | unsigned(b) >> 4);
        o[1] = static_cast<char>((unsigned(b) & 0x0f) << 4 | unsigned(c) >> 2);
        o[2] = static_cast<char>((unsigned(c) & 0x03) << 6 | unsigned(d));
        o += 3;
        in += 4;
      }
      if (in == end) break;
    }
    int v = DECODE.value[*in];
    if (v < 0) continue;
    switch (step) {
      case step_a:
        plain = unsigned(v) << 2;
        step = step_b;
        break;
      case step_b:
        *o++ = static_cast<char>(plain | (unsigned(v) >> 4));
        plain = (unsigned(v) & 0x0f) << 4;
        step = step_c;
        break;
      case step_c:
        *o++ = static_cast<char>(plain | (unsigned(v) >> 2));
        plain = (unsigned(v) & 0x03) << 6;
        step = step_d;
        break;
      case step_d:
        *o++ = static_cast<char>(plain | unsigned(v));
        plain = 0;
        step = step_a;
        break;
    }
  }
  state->step = step;
  state->plainchar = static_cast<unsigned char>(plain);
  return static_cast<size_t>(o - out);
}

int base64_decode_value(char c) { return DECODE.value[static_cast<unsigned char>(c)]; }

// Each full group of four gives three bytes, and a tail of r characters gives r*3/4 whole bytes:
// 10 characters give 2*3 + 2*3/4 = 7.
size_t base64_decoded_max_length(size_t length) { return length / 4 * 3 + length % 4 * 3 / 4; }

size_t base64_decode_text(const char* text, size_t length, char* out) {
  base64_decodestate state;
  base64_init_decodestate(&state);
  size_t n = base64_decode_block(text, length, out, &state);
  // Whatever follows the first decoded zero byte is dropped from the returned length.
  if (const void* zero = std::memchr(out, 0, n)) n = static_cast<size_t>(static_cast<const char*>(zero) - out);
  out[n] = '\0';
  return n;
}

std::string base64_decode_text(const char* text, size_t length) {
  std::string bytes(base64_decoded_max_length(length) + 1, '\0');
  bytes.resize(base64_decode_text(text, length, &bytes[0]));
  return bytes;
}
