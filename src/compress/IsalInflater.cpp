#include "compress/IsalInflater.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "compress/gzip_member.h"

namespace {

const unsigned char GZIP_MAGIC_1 = 0x1f;
const unsigned char GZIP_MAGIC_2 = 0x8b;
const unsigned char METHOD_DEFLATE = 8;
// Header flags taken: a text hint and a stored file name. zlib reads the
// others too (extra field, comment, header check sum) and refuses unknown
// ones; those files are left to it.
const unsigned char FLAG_TEXT = 0x01;
const unsigned char FLAG_NAME = 0x08;

uint32_t le32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

// The walker's look-ahead is a kilobyte: the least input is a few.
IsalInflater::IsalInflater(int fd, size_t input_bytes)
    : fd(fd),
      input_capacity(input_bytes < MIN_INPUT_BYTES ? MIN_INPUT_BYTES : input_bytes),
      input(new unsigned char[input_capacity]) {
  isal_inflate_init(&state);
}

void IsalInflater::decline() { result = Status::declined; }

bool IsalInflater::fill() {
  if (at_end || result == Status::declined) return false;
  // Keep what the walker or the inflater still needs.
  const bool inflating = form == Form::gzip && inflating_from_input;
  size_t keep = walked;
  if (inflating) {
    const size_t inflater_at = static_cast<size_t>(state.next_in - input.get());
    if (inflater_at < keep) keep = inflater_at;
  }
  if (keep > 0) {
    std::memmove(input.get(), input.get() + keep, have - keep);
    have -= keep;
    walked -= keep;
    if (inflating) state.next_in -= keep;
  }
  if (have == input_capacity) {
    // A header field longer than the buffer.
    decline();
    return false;
  }
  for (;;) {
    const ssize_t n = ::read(fd, input.get() + have, input_capacity - have);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      decline();
      return false;
    }
    if (n == 0) {
      at_end = true;
      return false;
    }
    have += static_cast<size_t>(n);
    file_bytes += static_cast<uint64_t>(n);
    if (inflating) state.avail_in = static_cast<uint32_t>(input.get() + have - state.next_in);
    return true;
  }
}

size_t IsalInflater::read(char* out, size_t capacity) {
  if (result != Status::reading || capacity == 0) return 0;
  if (form == Form::unknown) {
    while (have < 2 && fill()) {
    }
    if (result == Status::declined) return 0;
    // zlib's test: two bytes, both of the magic; anything else is plain.
    if (have >= 2 && input[0] == GZIP_MAGIC_1 && input[1] == GZIP_MAGIC_2) {
      form = Form::gzip;
      if (!read_header()) {
        decline();
        return 0;
      }
    } else {
      form = Form::plain;
    }
  }
  if (form == Form::gzip) return inflate(out, capacity);
  // Plain: what was read to tell the form, then straight from the file.
  if (walked < have) {
    const size_t n = have - walked < capacity ? have - walked : capacity;
    std::memcpy(out, input.get() + walked, n);
    walked += n;
    return n;
  }
  for (;;) {
    const ssize_t n = ::read(fd, out, capacity);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      decline();
      return 0;
    }
    if (n == 0) result = Status::whole;
    file_bytes += static_cast<uint64_t>(n);
    return static_cast<size_t>(n);
  }
}

bool IsalInflater::read_header() {
  while (have < GZIP_HEADER_BYTES && fill()) {
  }
  if (have < GZIP_HEADER_BYTES || input[2] != METHOD_DEFLATE || (input[3] & ~(FLAG_TEXT | FLAG_NAME)) != 0)
    return false;
  size_t at = GZIP_HEADER_BYTES;
  if (input[3] & FLAG_NAME) {
    // The name ends at a zero byte.
    for (;;) {
      const void* zero = std::memchr(input.get() + at, 0, have - at);
      if (zero) {
        at = static_cast<size_t>(static_cast<const unsigned char*>(zero) - input.get()) + 1;
        break;
      }
      at = have;
      if (!fill()) return false;
    }
  }
  walked = at;
  state.crc_flag = ISAL_GZIP_NO_HDR;
  state.next_in = input.get() + at;
  state.avail_in = static_cast<uint32_t>(have - at);
  inflating_from_input = true;
  return true;
}

void IsalInflater::walk() {
  if (walker.state() != DeflateWalker::State::walking) return;
  walked += walker.walk(input.get() + walked, have - walked, at_end);
  if (walker.state() == DeflateWalker::State::bad) decline();
}

size_t IsalInflater::inflate(char* out, size_t capacity) {
  state.next_out = reinterpret_cast<uint8_t*>(out);
  state.avail_out = static_cast<uint32_t>(capacity);
  while (result == Status::reading && state.avail_out > 0) {
    if (state.block_state == ISAL_BLOCK_FINISH) {
      finish_member();
      break;
    }
    if (state.avail_in == 0 && !fill() && result == Status::declined) break;
    walk();
    if (result == Status::declined) break;
    const uint32_t in_before = state.avail_in;
    const uint32_t out_before = state.avail_out;
    if (isal_inflate(&state) != ISAL_DECOMP_OK) {
      decline();
      break;
    }
    // The stream ends before its final block.
    if (at_end && state.avail_in == 0 && in_before == 0 && out_before == state.avail_out &&
        state.block_state != ISAL_BLOCK_FINISH)
      decline();
  }
  return capacity - state.avail_out;
}

// After the inflater's last block: the walker must have found the same end,
// the trailer must match, and the file must end there.
void IsalInflater::finish_member() {
  while (walker.state() == DeflateWalker::State::walking) {
    walk();
    if (walker.state() == DeflateWalker::State::walking && !fill() && !at_end) break;
  }
  if (walker.state() != DeflateWalker::State::done ||
      static_cast<uint32_t>(walker.output_length()) != state.total_out) {
    decline();
    return;
  }
  while (have - walked < GZIP_TRAILER_BYTES && fill()) {
  }
  if (have - walked < GZIP_TRAILER_BYTES) {
    decline();
    return;
  }
  const unsigned char* trailer = input.get() + walked;
  if (le32(trailer) != state.crc || le32(trailer + 4) != static_cast<uint32_t>(walker.output_length())) {
    decline();
    return;
  }
  while (have - walked == GZIP_TRAILER_BYTES && fill()) {
  }
  if (have - walked != GZIP_TRAILER_BYTES || !at_end) {
    decline();
    return;
  }
  result = Status::whole;
}
