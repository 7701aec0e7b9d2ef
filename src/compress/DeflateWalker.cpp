#include "compress/DeflateWalker.h"

#include <cstring>

namespace {

constexpr uint16_t LENGTH_BASE[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t LENGTH_EXTRA[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t DISTANCE_BASE[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,    65,    97,    129,
                                    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t DISTANCE_EXTRA[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a dynamic block gives the lengths of the code-length code.
const uint8_t CODE_LENGTH_ORDER[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

const unsigned END_OF_BLOCK = 256;

// Symbols a dynamic block may have at most, as zlib counts them.
const unsigned MAX_LITERALS = 286;
const unsigned MAX_DISTANCES = 30;
// A block header never takes more (dynamic tables included); a walk that
// is not given the last bytes starts a header only with this much at hand.
const size_t HEADER_BYTES = 1024;
// One code with its extra bits, a length and a distance together, takes at
// most 48 bits; a refill leaves at least 56.
const size_t SYMBOL_BYTES = 8;
const unsigned ROOT_MASK = (1u << DeflateWalker::ROOT_BITS) - 1;

enum class Kind { code_lengths, literals, distances };

unsigned reversed(unsigned code, unsigned length) {
  unsigned out = 0;
  for (unsigned i = 0; i < length; ++i, code >>= 1) out = (out << 1) | (code & 1);
  return out;
}

const uint32_t FAST_LENGTH = 1u << 31;

uint32_t fast_entry(unsigned bits, unsigned extra, unsigned base) { return bits | (extra << 5) | (base << 9); }

// The fast table from the root table (see Code::fast).
void fill_fast(DeflateWalker::Code& code, Kind kind) {
  for (unsigned i = 0; i <= ROOT_MASK; ++i) {
    const unsigned entry = code.root[i];
    const unsigned symbol = entry & 511;
    const unsigned bits = entry >> 9;
    uint32_t fast = 0;
    if (!entry) {
    } else if (kind == Kind::distances) {
      if (symbol < 30) fast = fast_entry(bits, DISTANCE_EXTRA[symbol], DISTANCE_BASE[symbol]);
    } else if (symbol < END_OF_BLOCK) {
      // A second literal whose code lies wholly in the same root bits.
      const unsigned next = code.root[i >> bits];
      const unsigned next_bits = next >> 9;
      if (next && (next & 511) < END_OF_BLOCK && bits + next_bits <= DeflateWalker::ROOT_BITS)
        fast = fast_entry(bits + next_bits, 0, 2);
      else
        fast = fast_entry(bits, 0, 1);
    } else if (symbol > END_OF_BLOCK && symbol < 286) {
      fast = FAST_LENGTH | fast_entry(bits, LENGTH_EXTRA[symbol - 257], LENGTH_BASE[symbol - 257]);
    }
    code.fast[i] = fast;
  }
}

// Builds the decoding tables of the code with the given lengths, or says
// that zlib refuses it: over-subscribed; incomplete, unless it is a
// literal/length or distance code of a single one-bit code; a code-length
// code without any code (zlib reads every length of it as 0, which leaves
// the block without an end-of-block code). A distance code without any
// code is taken: only a distance would fail it.
bool build(DeflateWalker::Code& code, const uint8_t* lengths, unsigned n, Kind kind) {
  std::memset(code.count, 0, sizeof code.count);
  for (unsigned s = 0; s < n; ++s) ++code.count[lengths[s]];
  code.count[0] = 0;
  unsigned max = DeflateWalker::MAX_BITS;
  while (max > 0 && code.count[max] == 0) --max;
  std::memset(code.root, 0, sizeof code.root);
  if (max == 0) {
    std::memset(code.fast, 0, sizeof code.fast);
    return kind == Kind::distances;
  }
  int left = 1;
  for (unsigned len = 1; len <= DeflateWalker::MAX_BITS; ++len) {
    left <<= 1;
    left -= code.count[len];
    if (left < 0) return false;
  }
  if (left > 0 && (kind == Kind::code_lengths || max != 1)) return false;
  uint16_t offset[DeflateWalker::MAX_BITS + 2];
  unsigned next[DeflateWalker::MAX_BITS + 1];
  offset[1] = 0;
  unsigned first = 0;
  for (unsigned len = 1; len <= DeflateWalker::MAX_BITS; ++len) {
    offset[len + 1] = static_cast<uint16_t>(offset[len] + code.count[len]);
    next[len] = first;
    first = (first + code.count[len]) << 1;
  }
  for (unsigned s = 0; s < n; ++s) {
    const unsigned len = lengths[s];
    if (!len) continue;
    code.symbols[offset[len]++] = static_cast<uint16_t>(s);
    const unsigned c = next[len]++;
    if (len > DeflateWalker::ROOT_BITS) continue;
    const uint16_t entry = static_cast<uint16_t>(s | (len << 9));
    for (unsigned at = reversed(c, len); at <= ROOT_MASK; at += 1u << len) code.root[at] = entry;
  }
  if (kind != Kind::code_lengths) fill_fast(code, kind);
  return true;
}

// A code longer than the root table, or one that stands for nothing,
// followed bit by bit through the canonical code; -1 for nothing.
int decode_slowly(const DeflateWalker::Code& code, uint64_t bits, unsigned& used) {
  int value = 0;
  int first = 0;
  int index = 0;
  for (unsigned len = 1; len <= DeflateWalker::MAX_BITS; ++len) {
    value |= static_cast<int>((bits >> (len - 1)) & 1);
    const int count = code.count[len];
    if (value - first < count) {
      used = len;
      return code.symbols[index + value - first];
    }
    index += count;
    first = (first + count) << 1;
    value <<= 1;
  }
  return -1;
}

struct FixedCodes {
  DeflateWalker::Code literals;
  DeflateWalker::Code distances;
  FixedCodes() {
    uint8_t lengths[288];
    for (unsigned s = 0; s < 288; ++s) lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
    build(literals, lengths, 288, Kind::literals);
    // All 32 distance codes have five bits; 30 and 31 stand for nothing.
    for (unsigned s = 0; s < 32; ++s) lengths[s] = 5;
    build(distances, lengths, 32, Kind::distances);
  }
};

const FixedCodes& fixed_codes() {
  static const FixedCodes codes;
  return codes;
}

// The bit reader of one call of walk(): bits are taken lowest first from a
// 64-bit buffer refilled from the bytes. Beyond the last byte of the stream
// it reads zeros and counts them, so that a stream cut short is seen as such.
struct Bits {
  const unsigned char* in;
  const unsigned char* limit;
  uint64_t buffer = 0;
  unsigned count = 0;
  uint64_t padding = 0;

  // At least 56 bits in the buffer.
  void refill(bool last) {
    if (limit - in >= 8) {
      uint64_t word;
      std::memcpy(&word, in, 8);
      buffer |= word << count;
      in += (63 - count) >> 3;
      count |= 56;
      return;
    }
    while (count <= 56 && in < limit) {
      buffer |= static_cast<uint64_t>(*in++) << count;
      count += 8;
    }
    if (count <= 56 && last) {
      padding += 63 - count;
      count = 63;
    }
  }
  uint64_t peek() const { return buffer; }
  void drop(unsigned n) {
    buffer >>= n;
    count -= n;
  }
  unsigned take(unsigned n) {
    const unsigned value = static_cast<unsigned>(buffer & ((uint64_t(1) << n) - 1));
    drop(n);
    return value;
  }
  // Bits used since the first bit of `from`, padding included.
  uint64_t used(const unsigned char* from) const { return static_cast<uint64_t>(in - from) * 8 + padding - count; }
  // Bytes of real input left after the bits used.
  size_t bytes_left() const { return static_cast<size_t>(limit - in) + (padding ? 0 : count / 8); }
  // Puts the whole bytes of the buffer back: the reader stands on a byte
  // boundary (its bits used are a multiple of 8), at `from` + used / 8.
  void unread(const unsigned char* from) {
    in = from + used(from) / 8;
    buffer = 0;
    count = 0;
    padding = 0;
  }
};

// Decodes one code of `code` from the buffer (at least 15 bits in it); -1
// for a code that stands for nothing.
inline int decode(const DeflateWalker::Code& code, Bits& b) {
  unsigned used;
  int symbol;
  const uint16_t entry = code.root[b.peek() & ROOT_MASK];
  if (entry) {
    symbol = entry & 511;
    used = entry >> 9;
  } else if ((symbol = decode_slowly(code, b.peek(), used)) < 0) {
    return -1;
  }
  b.drop(used);
  return symbol;
}

// The common codes of a Huffman-coded block, a literal or a length with its
// distance whose codes are in the root tables, without a branch between the
// two kinds: which one comes next is anybody's guess. Returns before
// anything else (a longer code, the end of the block, a code that stands
// for nothing) and before the last SYMBOL_BYTES of the input, for the
// careful step. The reader's state lives in registers meanwhile.
void walk_common_codes(Bits& b, const DeflateWalker::Code& lit, const DeflateWalker::Code& dist, uint64_t& produced) {
  const unsigned char* in = b.in;
  const unsigned char* const limit = b.limit;
  uint64_t buffer = b.buffer;
  unsigned count = b.count;
  uint64_t out = produced;
  while (limit - in >= static_cast<ptrdiff_t>(SYMBOL_BYTES)) {
    uint64_t word;
    std::memcpy(&word, in, 8);
    buffer |= word << count;
    in += (63 - count) >> 3;
    count |= 56;
    const uint32_t entry = lit.fast[buffer & ROOT_MASK];
    const unsigned code_bits = entry & 31;
    const unsigned extra = (entry >> 5) & 15;
    uint64_t rest = buffer >> code_bits;
    const unsigned length = ((entry >> 9) & 0xffff) + static_cast<unsigned>(rest & ((1u << extra) - 1));
    rest >>= extra;
    const uint32_t d_entry = dist.fast[rest & ROOT_MASK];
    const unsigned d_bits = d_entry & 31;
    const unsigned d_extra = (d_entry >> 5) & 15;
    const unsigned distance = ((d_entry >> 9) & 0xffff) + static_cast<unsigned>((rest >> d_bits) & ((1u << d_extra) - 1));
    // All ones for a length, zero for literals: the distance's part counts
    // for a length only.
    const unsigned match = 0u - (entry >> 31);
    if (entry == 0 || (match & ((d_entry == 0) | (distance > out)))) break;
    const unsigned used = code_bits + ((extra + d_bits + d_extra) & match);
    buffer >>= used;
    count -= used;
    out += length;
  }
  b.in = in;
  b.buffer = buffer;
  b.count = count;
  produced = out;
}

// The tables of a dynamic block, after its three header bits, as zlib
// reads and checks them.
bool read_tables(Bits& b, bool last, DeflateWalker::Code& literals, DeflateWalker::Code& distances) {
  b.refill(last);
  const unsigned nlen = b.take(5) + 257;
  const unsigned ndist = b.take(5) + 1;
  const unsigned ncode = b.take(4) + 4;
  if (nlen > MAX_LITERALS || ndist > MAX_DISTANCES) return false;
  uint8_t cl[19] = {0};
  for (unsigned i = 0; i < ncode; ++i) {
    b.refill(last);
    cl[CODE_LENGTH_ORDER[i]] = static_cast<uint8_t>(b.take(3));
  }
  DeflateWalker::Code code_lengths;
  if (!build(code_lengths, cl, 19, Kind::code_lengths)) return false;
  uint8_t lengths[MAX_LITERALS + MAX_DISTANCES];
  for (unsigned have = 0; have < nlen + ndist;) {
    b.refill(last);
    const int symbol = decode(code_lengths, b);
    if (symbol < 0) return false;
    if (symbol < 16) {
      lengths[have++] = static_cast<uint8_t>(symbol);
      continue;
    }
    uint8_t value = 0;
    unsigned copies;
    if (symbol == 16) {
      if (have == 0) return false;
      value = lengths[have - 1];
      copies = 3 + b.take(2);
    } else if (symbol == 17) {
      copies = 3 + b.take(3);
    } else {
      copies = 11 + b.take(7);
    }
    if (have + copies > nlen + ndist) return false;
    while (copies--) lengths[have++] = value;
  }
  return lengths[END_OF_BLOCK] != 0 && build(literals, lengths, nlen, Kind::literals) &&
         build(distances, lengths + nlen, ndist, Kind::distances);
}

}  // namespace

DeflateWalker::DeflateWalker() {}

size_t DeflateWalker::walk(const unsigned char* bytes, size_t n, bool last) {
  if (result != State::walking || (n == 0 && !last)) return 0;
  Bits b{bytes, bytes + n};
  // The call starts inside the byte where the previous one stopped.
  b.refill(last);
  b.drop(skip_bits);
  const uint64_t real_bits = static_cast<uint64_t>(n) * 8;
  auto stop = [&](State how) -> size_t {
    const uint64_t used = b.used(bytes);
    if (how == State::bad || used > real_bits) {
      result = State::bad;
      return 0;
    }
    const uint64_t bit = position * 8 + used;
    if (how == State::done) {
      result = State::done;
      end = bit;
      return static_cast<size_t>((used + 7) / 8);
    }
    skip_bits = static_cast<unsigned>(used % 8);
    position += used / 8;
    return static_cast<size_t>(used / 8);
  };
  for (;;) {
    if (b.used(bytes) > real_bits) return stop(State::bad);
    switch (step) {
      case Step::header: {
        if (!last && b.bytes_left() < HEADER_BYTES) return stop(State::walking);
        last_header = position * 8 + b.used(bytes);
        b.refill(last);
        final_block = b.take(1) != 0;
        const unsigned type = b.take(2);
        if (type == 0) {
          // Stored: the lengths start at the next byte boundary.
          b.drop(static_cast<unsigned>((8 - b.used(bytes) % 8) % 8));
          b.refill(last);
          const unsigned length = b.take(16);
          const unsigned complement = b.take(16);
          if (length != (complement ^ 0xffffu) || b.used(bytes) > real_bits) return stop(State::bad);
          b.unread(bytes);
          stored_left = length;
          produced += length;
          step = Step::stored;
        } else if (type == 1) {
          literals = &fixed_codes().literals;
          distances = &fixed_codes().distances;
          step = Step::codes;
        } else if (type == 2) {
          if (!read_tables(b, last, dynamic_literals, dynamic_distances)) return stop(State::bad);
          literals = &dynamic_literals;
          distances = &dynamic_distances;
          step = Step::codes;
        } else {
          return stop(State::bad);
        }
        break;
      }
      case Step::stored: {
        b.unread(bytes);
        const size_t here = static_cast<size_t>(b.limit - b.in);
        const size_t skip = stored_left < here ? stored_left : here;
        b.in += skip;
        stored_left -= static_cast<uint32_t>(skip);
        if (stored_left) return stop(last ? State::bad : State::walking);
        if (final_block) return stop(State::done);
        step = Step::header;
        break;
      }
      case Step::codes: {
        const Code& lit = *literals;
        const Code& dist = *distances;
        for (;;) {
          walk_common_codes(b, lit, dist, produced);
          if (b.limit - b.in < static_cast<ptrdiff_t>(SYMBOL_BYTES)) {
            if (!last) return stop(State::walking);
            if (b.used(bytes) > real_bits) return stop(State::bad);
          }
          b.refill(last);
          int symbol = decode(lit, b);
          if (symbol < 0) return stop(State::bad);
          if (symbol < static_cast<int>(END_OF_BLOCK)) {
            ++produced;
            continue;
          }
          if (symbol == static_cast<int>(END_OF_BLOCK)) break;
          const unsigned l = static_cast<unsigned>(symbol) - 257;
          // 286 and 287 exist only in the fixed code, which has them for nothing.
          if (l >= 29) return stop(State::bad);
          const unsigned length = LENGTH_BASE[l] + b.take(LENGTH_EXTRA[l]);
          symbol = decode(dist, b);
          // So do the distance codes 30 and 31.
          if (symbol < 0 || symbol >= 30) return stop(State::bad);
          const unsigned distance = DISTANCE_BASE[symbol] + b.take(DISTANCE_EXTRA[symbol]);
          if (distance > produced) return stop(State::bad);
          produced += length;
        }
        if (final_block) return stop(State::done);
        step = Step::header;
        break;
      }
    }
  }
}
