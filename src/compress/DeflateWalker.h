#ifndef VANTIS_DEFLATE_WALKER_H
#define VANTIS_DEFLATE_WALKER_H

#include <cstddef>
#include <cstdint>

// Follows a raw deflate stream block by block and code by code without
// producing what it stands for, and takes exactly the streams that zlib's
// inflate takes: the same checks of block types, stored lengths, Huffman
// tables (over-subscribed and incomplete sets, a missing end-of-block code,
// too many symbols, bad repeats), codes that stand for nothing and
// distances reaching back before the start. Two uses:
//
// - Beside a faster inflater that is more lenient than zlib (ISA-L decodes
//   with incomplete tables, which zlib refuses): a stream the walker takes
//   and the other inflater decodes is one that zlib decodes to the same
//   bytes.
// - After a compressor that ends every stream with a final block (libdeflate):
//   the walker says where that block's header lies and where the stream
//   ends, so that the stream can be joined to another.
//
// The stream comes in pieces through walk(); a piece may end anywhere, and
// the walker keeps its place between calls. Used by one thread at a time.
class DeflateWalker {
 public:
  enum class State { walking, done, bad };

  DeflateWalker();

  // Walks on through the next bytes of the stream, starting with the byte
  // that the previous call stopped at. Returns how many of the bytes it has
  // finished with; the rest (a few hundred at most, unless last) must begin
  // the next call. With last, no more bytes follow: a stream that needs
  // more is bad. Nothing is read once the walk is done or bad.
  size_t walk(const unsigned char* bytes, size_t n, bool last);

  State state() const { return result; }
  // Once done: the bit offset (from the start of the stream) of the final
  // block's header, whose first bit marks it final, and of the end of that
  // block; the bits from there to the next byte boundary are padding.
  uint64_t final_block_bit() const { return last_header; }
  uint64_t end_bit() const { return end; }
  // The length of what the stream stands for, so far.
  uint64_t output_length() const { return produced; }

  // Decoding tables of one Huffman code: the codes of up to ROOT_BITS bits
  // are looked up at once, longer and unused ones are followed bit by bit.
  static const unsigned ROOT_BITS = 10;
  static const unsigned MAX_BITS = 15;
  struct Code {
    uint16_t count[MAX_BITS + 1];
    uint16_t symbols[320];
    // Per ROOT_BITS bits of input (first bit lowest): the symbol in the low
    // 9 bits and its length above them, or 0 when the code is longer than
    // ROOT_BITS or stands for nothing.
    uint16_t root[1u << ROOT_BITS];
    // The same for the walk's common steps (literal/length and distance
    // codes only): the bits of the code in the low 5 bits, its extra bits
    // in the next 4, the base value in the 16 above them (for literals, how
    // many: two short literal codes that fit are taken at once), and the
    // top bit set for a length. 0 for everything else.
    uint32_t fast[1u << ROOT_BITS];
  };

 private:
  enum class Step { header, stored, codes };

  State result = State::walking;
  Step step = Step::header;
  bool final_block = false;
  // Bits of the byte the next call starts with that are already used.
  unsigned skip_bits = 0;
  // Bytes of the stream before the current call's first byte.
  uint64_t position = 0;
  uint64_t last_header = 0;
  uint64_t end = 0;
  uint64_t produced = 0;
  // A stored block's bytes still to come.
  uint32_t stored_left = 0;
  const Code* literals = nullptr;
  const Code* distances = nullptr;
  Code dynamic_literals;
  Code dynamic_distances;
};

#endif
