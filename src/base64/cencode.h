#ifndef VANTIS_CENCODE_H
#define VANTIS_CENCODE_H

// Streaming Base64 encoder: standard alphabet, "=" padding, a line feed after
// every 18 complete groups (72 characters) and none at the end.

#include <cstddef>
#include <string>

enum base64_encodestep { step_A, step_B, step_C };

struct base64_encodestate {
  base64_encodestep step;  // which byte of a group comes next
  unsigned char result;    // the bits of the pending output character
  int stepcount;           // complete groups since the last line feed
};

void base64_init_encodestate(base64_encodestate* state);
// Encodes all length bytes, continuing the stream in state; an incomplete
// group stays pending there. Returns the number of characters written to out,
// at most base64_encoded_length(length) + 1 (a group pending from before may
// complete); the caller provides the room.
size_t base64_encode_block(const char* bytes, size_t length, char* out, base64_encodestate* state);
// Ends the stream: the pending group with its padding (3 characters after one
// pending byte, 2 after two, none otherwise). Writes no terminating zero and
// no line feed; the state is ready for a new stream afterwards.
size_t base64_encode_blockend(char* out, base64_encodestate* state);
// The alphabet character for 0..63, "=" for anything larger.
char base64_encode_value(unsigned int value);

// Exact length of the Base64 text of n bytes, without a terminating zero.
size_t base64_encoded_length(size_t n);
// The Base64 text of n bytes into out, followed by a zero; out needs
// base64_encoded_length(n) + 1 bytes. Returns the text's length. No heap use.
size_t base64_encode_text(const char* bytes, size_t n, char* out);
std::string base64_encode_text(const char* bytes, size_t n);

#endif
