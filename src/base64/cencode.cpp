/*
 * Encodes Base64 with a three-step state machine that keeps the leftover bits of a pending byte
 * and a count of groups since the last line feed. A block first closes, byte by byte, any group
 * left open by the previous call. It then encodes whole three-byte groups at once and feeds the
 * tail back into the state. blockend pads what remains and resets the state.
 */
#include "base64/cencode.h"

namespace {

const char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const int GROUPS_PER_LINE = 18;

char* end_group(char* o, base64_encodestate* s) {
  // The 18th complete group adds a line feed and restarts the count; an incomplete final group
  // never reaches here.
  if (++s->stepcount == GROUPS_PER_LINE) {
    *o++ = '\n';
    s->stepcount = 0;
  }
  return o;
}

// Feeds one byte into the current group; the general path for group
// boundaries that straddle two calls.
char* put_byte(unsigned c, char* o, base64_encodestate* s) {
  switch (s->step) {
    case step_A:
      *o++ = ALPHABET[c >> 2];
      s->result = static_cast<unsigned char>((c & 0x03) << 4);
      s->step = step_B;
      break;
    case step_B:
      *o++ = ALPHABET[s->result | (c >> 4)];
      s->result = static_cast<unsigned char>((c & 0x0f) << 2);
      s->step = step_C;
      break;
    case step_C:
      *o++ = ALPHABET[s->result | (c >> 6)];
      *o++ = ALPHABET[c & 0x3f];
      s->result = 0;
      s->step = step_A;
      o = end_group(o, s);
      break;
  }
  return o;
}

}  // namespace

void base64_init_encodestate(base64_encodestate* state) {
  state->step = step_A;
  state->result = 0;
  state->stepcount = 0;
}

size_t base64_encode_block(const char* bytes, size_t length, char* out, base64_encodestate* state) {
  const unsigned char* in = reinterpret_cast<const unsigned char*>(bytes);
  const unsigned char* end = in + length;
  char* o = out;
  while (in < end && state->step != step_A) o = put_byte(*in++, o, state);
  while (end - in >= 3) {
    // For example "Man" (77, 97, 110) makes v = 0x4D616E, whose four 6-bit fields 19, 22, 5 and 46
    // give "TWFu".
    unsigned v = (unsigned(in[0]) << 16) | (unsigned(in[1]) << 8) | unsigned(in[2]);
    o[0] = ALPHABET[v >> 18];
    o[1] = ALPHABET[(v >> 12) & 0x3f];
    o[2] = ALPHABET[(v >> 6) & 0x3f];
    o[3] = ALPHABET[v & 0x3f];
    o = end_group(o + 4, state);
    in += 3;
  }
  while (in < end) o = put_byte(*in++, o, state);
  return static_cast<size_t>(o - out);
}

size_t base64_encode_blockend(char* out, base64_encodestate* state) {
  size_t n = 0;
  switch (state->step) {
    case step_A:
      break;
    case step_B:
      // After one pending byte, result holds its low 2 bits shifted up by 4; that character and
      // two "=" close the group.
      out[n++] = ALPHABET[state->result];
      out[n++] = '=';
      out[n++] = '=';
      break;
    case step_C:
      out[n++] = ALPHABET[state->result];
      out[n++] = '=';
      break;
  }
  base64_init_encodestate(state);
  return n;
}

char base64_encode_value(unsigned int value) { return value < 64 ? ALPHABET[value] : '='; }

// One group of four per started three bytes, plus one line feed per full 54 bytes: 54 bytes make
// 18 groups, 72 characters and the line feed after the 18th group, 73 in all.
size_t base64_encoded_length(size_t n) { return (n / 3 + (n % 3 != 0)) * 4 + n / (3 * GROUPS_PER_LINE); }

size_t base64_encode_text(const char* bytes, size_t n, char* out) {
  base64_encodestate state;
  base64_init_encodestate(&state);
  size_t len = base64_encode_block(bytes, n, out, &state);
  len += base64_encode_blockend(out + len, &state);
  out[len] = '\0';
  return len;
}

std::string base64_encode_text(const char* bytes, size_t n) {
  std::string text(base64_encoded_length(n) + 1, '\0');
  text.resize(base64_encode_text(bytes, n, &text[0]));
  return text;
}
