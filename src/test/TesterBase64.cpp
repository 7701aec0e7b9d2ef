/*
 * Encodes a fixed text with the streaming Base64 encoder, decodes the result back, and compares
 * the decoded bytes with the input.
 */
#include "test/TesterBase64.h"

#include <cstring>
#include <vector>

#include "base64/cdecode.h"
#include "base64/cencode.h"
#include "debug.h"

bool TesterBase64::run() {
  const char* input = "testing 1 2 3";
  const size_t len = std::strlen(input);
  // Twice the input leaves room for the 20 characters and a terminating zero.
  std::vector<char> output(2 * len, 0);
  std::vector<char> decrypted(2 * len, 0);

  base64_encodestate es;
  base64_init_encodestate(&es);
  size_t n = base64_encode_block(input, len, output.data(), &es);
  // Finishes the encoding right after the n characters the block call produced, writing out what
  // the state still holds.
  base64_encode_blockend(output.data() + n, &es);
  DBG_LOG("base64: %s", output.data());

  base64_decodestate ds;
  base64_init_decodestate(&ds);
  // strlen works because output started zero-filled, so the encoded text ends in a zero byte.
  base64_decode_block(output.data(), std::strlen(output.data()), decrypted.data(), &ds);

  // Only len bytes are compared; decrypted is zero-filled past them, which also lets the log below
  // print it as text.
  if (std::memcmp(decrypted.data(), input, len) != 0) {
    DBG_LOG("initial:   `%s'", input);
    DBG_LOG("decrypted: `%s'", decrypted.data());
    return false;
  }
  return true;
}
