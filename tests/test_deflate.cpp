// The compression layer of catalogue files: the deflate walker against
// zlib, ISA-L's inflater taking only what zlib reads the same, and pieces
// compressed apart joined into one gzip member that zlib reads back.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <libdeflate.h>
#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "compress/DeflateWalker.h"
#include "compress/IsalInflater.h"
#include "compress/ParallelGzipWriter.h"
#include "compress/PieceDeflater.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Writes deflate bits: values lowest bit first, Huffman codes highest bit first.
struct BitWriter {
  // bytes grows one byte for every 8 bits written; used counts the bits written so far.
  Bytes bytes;
  unsigned used = 0;
  // Bits are taken from value lowest first, and a new zero byte starts whenever used reaches a
  // multiple of 8. For example, bits(2, 2) writes 0 and then 1.
  void bits(unsigned value, unsigned n) {
    for (unsigned i = 0; i < n; ++i, ++used) {
      if (used % 8 == 0) bytes.push_back(0);
      if ((value >> i) & 1) bytes.back() |= static_cast<unsigned char>(1u << (used % 8));
    }
  }
  void code(unsigned value, unsigned n) {
    // Writes the top bit of value first, one bit at a time, which is how deflate packs Huffman
    // codes.
    for (unsigned i = n; i-- > 0;) bits((value >> i) & 1, 1);
  }
};

// The canonical codes of a set of lengths.
std::vector<unsigned> canonical(const std::vector<int>& lengths) {
  // count[l] is the number of symbols with length l, with count[0] zeroed so unused symbols don't
  // shift any codes. next[len] is the first code of length len. For lengths where only 'a' and 256
  // have length 1, next[1] is 0, so 'a' gets code 0 and 256 gets code 1, assigned in symbol order.
  // Lengths must stay at 15 or below.
  unsigned count[16] = {0}, next[16] = {0};
  for (int l : lengths) ++count[l];
  count[0] = 0;
  for (unsigned len = 1, code = 0; len < 16; ++len) next[len] = code = (code + count[len - 1]) << 1;
  std::vector<unsigned> codes(lengths.size());
  for (size_t s = 0; s < lengths.size(); ++s)
    if (lengths[s]) codes[s] = next[lengths[s]]++;
  return codes;
}

// A final dynamic block with the given literal/length and distance code
// lengths (the code-length code gives every length four bits), then the
// given literal/length symbols.
Bytes dynamic_block(const std::vector<int>& literals, const std::vector<int>& distances,
                    const std::vector<int>& symbols) {
  // The code-length code lengths are sent in this fixed order. Giving 4 bits to each of 0 to 15
  // and none to 16 to 18 makes a complete code. Its canonical code for each length is the length
  // itself, which is why plain 4-bit writes below encode the tables.
  static const int ORDER[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  BitWriter w;
  // Final-block bit 1, then block type 2 for a dynamic block.
  w.bits(1, 1);
  w.bits(2, 2);
  // The counts are stored less 257 and less 1. So 287 literal codes store 30 and 31 distance codes
  // store 30, which fit in 5 bits but exceed what the format allows.
  w.bits(static_cast<unsigned>(literals.size() - 257), 5);
  w.bits(static_cast<unsigned>(distances.size() - 1), 5);
  // 15 here means 19 code-length entries follow.
  w.bits(15, 4);
  for (int i = 0; i < 19; ++i) w.bits(ORDER[i] < 16 ? 4 : 0, 3);
  for (int l : literals) w.code(static_cast<unsigned>(l), 4);
  for (int l : distances) w.code(static_cast<unsigned>(l), 4);
  const std::vector<unsigned> codes = canonical(literals);
  // Only literal/length symbols are written, so these blocks contain no matches and need no
  // distance symbols.
  for (int s : symbols) w.code(codes[static_cast<size_t>(s)], static_cast<unsigned>(literals[static_cast<size_t>(s)]));
  return w.bytes;
}

// A final fixed block of literal/length codes given as (code, bits) pairs.
Bytes fixed_block(const std::vector<std::pair<unsigned, unsigned>>& codes) {
  BitWriter w;
  // Final-block bit 1, then block type 1 for fixed codes. Callers pass each fixed code with its
  // bit count; distance codes go in as 5-bit entries.
  w.bits(1, 1);
  w.bits(1, 2);
  for (const auto& c : codes) w.code(c.first, c.second);
  return w.bytes;
}

std::vector<int> lengths_with(size_t n, std::vector<std::pair<int, int>> set) {
  std::vector<int> lengths(n, 0);
  for (const auto& s : set) lengths[static_cast<size_t>(s.first)] = s.second;
  return lengths;
}

struct Inflated {
  bool ok;
  size_t used;
  std::string out;
};

// Negative window bits select a raw deflate stream with no header. The loop goes on while input is
// left or the output buffer came back full. ok is true only at the stream's end, and used leaves
// out bytes after the end.
Inflated zlib_raw(const Bytes& in) {
  z_stream z{};
  EXPECT_EQ(inflateInit2(&z, -MAX_WBITS), Z_OK);
  Inflated r{false, 0, std::string()};
  unsigned char buffer[1 << 14];
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  int result;
  do {
    z.next_out = buffer;
    z.avail_out = sizeof buffer;
    result = inflate(&z, Z_NO_FLUSH);
    r.out.append(reinterpret_cast<char*>(buffer), sizeof buffer - z.avail_out);
  } while (result == Z_OK && (z.avail_in > 0 || z.avail_out == 0));
  r.ok = result == Z_STREAM_END;
  r.used = in.size() - z.avail_in;
  inflateEnd(&z);
  return r;
}

// The walker over the stream given in pieces of the given size.
bool walk(const Bytes& in, size_t piece, size_t& used, uint64_t& produced) {
  // walk() returns how many bytes it took, and last tells it no more input follows. The result is
  // true only if the walker ends in the done state; used and produced are what it reports after
  // stopping.
  DeflateWalker walker;
  size_t at = 0;
  while (walker.state() == DeflateWalker::State::walking) {
    const size_t n = std::min(piece, in.size() - at);
    const bool last = at + n == in.size();
    const size_t taken = walker.walk(in.data() + at, n, last);
    at += taken;
    // The walker keeps at most a block header's worth back: give it more.
    if (taken == 0 && !last) piece *= 2;
  }
  used = at;
  produced = walker.output_length();
  return walker.state() == DeflateWalker::State::done;
}

// Raw deflate. Each sync flush adds bytes that deflateBound does not count, so the buffer gets
// extra room. With flush_every, the input goes in chunks of that size, each ended by a sync flush
// and the last one by finish. Empty data still makes one finish call.
Bytes zlib_deflate(const std::string& data, int level, int strategy, size_t flush_every = 0) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, strategy), Z_OK);
  Bytes out(deflateBound(&z, data.size()) + 64 + data.size() / 8);
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  size_t at = 0;
  do {
    const size_t n = flush_every ? std::min(flush_every, data.size() - at) : data.size() - at;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + at));
    z.avail_in = static_cast<uInt>(n);
    at += n;
    EXPECT_NE(deflate(&z, at == data.size() ? Z_FINISH : Z_SYNC_FLUSH), Z_STREAM_ERROR);
  } while (at < data.size());
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Text that compresses as catalogues do: markup, Base64 and hexadecimal.
std::string document_like(size_t n, unsigned seed) {
  // A fixed seed gives the same text on every run.
  std::mt19937 rng(seed);
  static const char B64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string s;
  while (s.size() < n) {
    s += "<file name=\"";
    for (int i = 0, len = 8 + static_cast<int>(rng() % 24); i < len; ++i) s += B64[rng() % 64];
    s += "\" s=\"" + std::to_string(rng() % 100000) + "\" at=\"4eb2e4c0\" mt=\"4eb2e4c1\" ct=\"0\"/>";
  }
  s.resize(n);
  return s;
}

struct WalkCase {
  const char* what;
  Bytes stream;
  bool zlib_takes;
};

TEST(DeflateWalker, TakesAndRefusesWhatZlibTakesAndRefuses) {
  const std::vector<int> a_and_end = lengths_with(257, {{'a', 1}, {256, 1}});
  // In the fixed code, literals 0 to 143 are 8 bits starting at 0x30, end-of-block is seven zero
  // bits, and 257, a length of 3, is 7-bit 1. Codes 280 to 287 start at 0xC0, so 0xC6 is 286.
  // Distance code 0 is distance 1 and code 1 is distance 2, which reaches before a single byte.
  const std::vector<WalkCase> cases = {
      {"a fixed block", fixed_block({{0x30 + 'a', 8}, {0, 7}}), true},
      {"fixed literal/length code 286", fixed_block({{0xC6, 8}, {0, 7}}), false},
      {"fixed distance code 30", fixed_block({{0x30 + 'a', 8}, {1, 7}, {30, 5}, {0, 7}}), false},
      {"a distance of 1 after one byte", fixed_block({{0x30 + 'a', 8}, {1, 7}, {0, 5}, {0, 7}}), true},
      {"a distance reaching before the start", fixed_block({{0x30 + 'a', 8}, {1, 7}, {1, 5}, {0, 7}}), false},
      {"complete codes", dynamic_block(a_and_end, {1, 1}, {'a', 256}), true},
      {"a distance code of one bit, incomplete", dynamic_block(a_and_end, {1}, {'a', 256}), true},
      {"a distance code without codes", dynamic_block(a_and_end, {0}, {'a', 256}), true},
      {"only the end of block, one bit", dynamic_block(lengths_with(257, {{256, 1}}), {1}, {256}), true},
      // ISA-L decodes these; zlib refuses their tables.
      {"incomplete literal/length code",
       dynamic_block(lengths_with(257, {{'a', 1}, {256, 2}}), {1}, {'a', 256}), false},
      {"incomplete literal/length code of three lengths",
       dynamic_block(lengths_with(257, {{'a', 1}, {256, 2}, {'b', 3}}), {1}, {'a', 256}), false},
      {"incomplete distance code of two codes", dynamic_block(a_and_end, {1, 2}, {'a', 256}), false},
      {"over-subscribed literal/length code",
       dynamic_block(lengths_with(257, {{'a', 1}, {'b', 1}, {256, 1}}), {1}, {'a', 256}), false},
      {"over-subscribed distance code", dynamic_block(a_and_end, {1, 1, 1}, {'a', 256}), false},
      {"no end-of-block code", dynamic_block(lengths_with(257, {{'a', 1}, {'b', 1}}), {1}, {'a'}), false},
      {"287 literal/length codes", dynamic_block(lengths_with(287, {{'a', 1}, {256, 1}}), {1}, {'a', 256}), false},
      {"31 distance codes", dynamic_block(a_and_end, std::vector<int>(31, 5), {'a', 256}), false},
      {"a stored block", {0x01, 0x03, 0x00, 0xfc, 0xff, 'x', 'y', 'z'}, true},
      {"a stored block whose lengths disagree", {0x01, 0x03, 0x00, 0xfd, 0xff, 'x', 'y', 'z'}, false},
      {"an empty final stored block", {0x01, 0x00, 0x00, 0xff, 0xff}, true},
      {"block type 3", {0x07}, false},
      {"nothing", {}, false},
  };
  // zlib's verdict is checked against the table first. The walker must then agree with it for
  // pieces of 1 and 3 bytes and for the whole stream at once; where zlib accepts, the walker must
  // also match the bytes consumed and the output length.
  for (const WalkCase& c : cases) {
    const Inflated z = zlib_raw(c.stream);
    EXPECT_EQ(z.ok, c.zlib_takes) << c.what << ": what zlib does";
    for (size_t piece : {size_t(1), size_t(3), size_t(1) << 20}) {
      size_t used;
      uint64_t produced;
      EXPECT_EQ(walk(c.stream, piece, used, produced), z.ok) << c.what << ", pieces of " << piece;
      if (z.ok) {
        EXPECT_EQ(used, z.used) << c.what;
        EXPECT_EQ(produced, z.out.size()) << c.what;
      }
    }
  }
}

// Real compressors' streams, walked in pieces of every kind of size, and
// every cut of them refused.
TEST(DeflateWalker, FollowsRealStreamsInAnyPiecesAndRefusesEveryCut) {
  // The long run of one byte yields long matches between two stretches of catalogue-like text.
  const std::string data = document_like(200000, 1) + std::string(70000, 'x') + document_like(30000, 2);
  // Level 0 gives stored blocks, Z_FIXED fixed blocks, Huffman-only no matches, and RLE distance-1
  // matches. The last stream adds sync flushes every 7777 bytes.
  std::vector<Bytes> streams = {zlib_deflate(data, 9, Z_DEFAULT_STRATEGY), zlib_deflate(data, 1, Z_DEFAULT_STRATEGY),
                                zlib_deflate(data, 0, Z_DEFAULT_STRATEGY), zlib_deflate(data, 6, Z_FIXED),
                                zlib_deflate(data, 6, Z_HUFFMAN_ONLY), zlib_deflate(data, 9, Z_RLE),
                                zlib_deflate(data, 6, Z_DEFAULT_STRATEGY, 7777)};
  for (int level : {1, 6, 12}) {
    libdeflate_compressor* c = libdeflate_alloc_compressor(level);
    Bytes out(libdeflate_deflate_compress_bound(c, data.size()));
    out.resize(libdeflate_deflate_compress(c, data.data(), data.size(), out.data(), out.size()));
    libdeflate_free_compressor(c);
    streams.push_back(out);
  }
  for (size_t i = 0; i < streams.size(); ++i) {
    Bytes stream = streams[i];
    stream.insert(stream.end(), {1, 2, 3});  // what follows the stream is not part of it
    // Odd piece sizes such as 4099 make pieces end inside block headers and codes.
    for (size_t piece : {size_t(1), size_t(1000), size_t(4099), size_t(1) << 24}) {
      size_t used;
      uint64_t produced;
      ASSERT_TRUE(walk(stream, piece, used, produced)) << "stream " << i << ", pieces of " << piece;
      EXPECT_EQ(used, streams[i].size()) << "stream " << i;
      EXPECT_EQ(produced, data.size()) << "stream " << i;
    }
    // Every byte is cut for the first 50 positions, then the step grows with the position, so cut
    // 100 moves on to 103. Each cut must be refused.
    for (size_t cut = 0; cut < streams[i].size(); cut += 1 + cut / 50) {
      const Bytes short_stream(streams[i].begin(), streams[i].begin() + static_cast<ptrdiff_t>(cut));
      size_t used;
      uint64_t produced;
      EXPECT_FALSE(walk(short_stream, 4096, used, produced)) << "stream " << i << " cut at " << cut;
    }
  }
}

// ------------------------------------------------------------ the inflater

// A file in memory, read by IsalInflater in reads of the given size.
struct FastRead {
  IsalInflater::Status status;
  std::string out;
};

int memory_file(const std::string& bytes) {
  // An anonymous file in memory. The offset is rewound after writing so the reader starts at byte
  // 0.
  const int fd = memfd_create("vantis-test", MFD_CLOEXEC);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  lseek(fd, 0, SEEK_SET);
  return fd;
}

// Reads until read() returns 0 and then takes the status. The inner scope destroys the inflater
// before the descriptor is closed.
FastRead read_fast(const std::string& bytes, size_t read_size) {
  const int fd = memory_file(bytes);
  FastRead r;
  {
    IsalInflater inflater(fd, IsalInflater::MIN_INPUT_BYTES);
    std::vector<char> buffer(read_size);
    for (size_t n; (n = inflater.read(buffer.data(), buffer.size())) > 0;) r.out.append(buffer.data(), n);
    r.status = inflater.status();
  }
  close(fd);
  return r;
}

// gzread also passes through data that is not gzip, so plain files read back as they are. Success
// needs the last read to return 0 with no error recorded. gzclose also closes the descriptor.
bool read_with_zlib(const std::string& bytes, std::string& out) {
  const int fd = memory_file(bytes);
  gzFile in = gzdopen(fd, "rb");
  char buffer[4096];
  int n;
  while ((n = gzread(in, buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
  int error = Z_OK;
  gzerror(in, &error);
  const bool ok = n == 0 && error == Z_OK;
  gzclose(in);
  return ok;
}

std::string as_string(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Low byte first, as the gzip trailer stores its fields.
std::string le32(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xff);
  return s;
}

std::string gzip_member(const std::string& data, const std::string& header_flags = std::string(1, '\0'),
                        const std::string& header_fields = "") {
  // The magic bytes and method 8, the flags byte, four zero time bytes, then the extra-flags byte
  // 2 and OS byte 3. Any header fields follow, then level-9 raw deflate, then the CRC-32 and the
  // length, each as le32.
  return std::string("\x1f\x8b\x08", 3) + header_flags + std::string("\0\0\0\0\x02\x03", 6) + header_fields +
         as_string(zlib_deflate(data, 9, Z_DEFAULT_STRATEGY)) +
         le32(static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())))) +
         le32(static_cast<uint32_t>(data.size()));
}

TEST(IsalInflater, TakesWholeOnlyWhatZlibReadsTheSameAndDeclinesTheRest) {
  const std::string data = document_like(50000, 3);
  const std::string member = gzip_member(data);
  std::string bad_crc = member;
  // The trailer's last 8 bytes are the CRC and the length, so size minus 6 is a byte inside the
  // CRC.
  bad_crc[bad_crc.size() - 6] ^= 0x40;
  // ISA-L decodes a block whose literal/length code is incomplete; with the
  // trailer of what it makes of it, only zlib's refusal tells it apart.
  const Bytes lenient = dynamic_block(lengths_with(257, {{'a', 1}, {256, 2}}), {1}, {'a', 'a', 256});
  const std::string lenient_file = std::string("\x1f\x8b\x08\0\0\0\0\0\x02\x03", 10) + as_string(lenient) +
                                   le32(static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>("aa"), 2))) +
                                   le32(2);
  struct Case {
    const char* what;
    std::string bytes;
    bool whole;
  };
  // Every case is read both ways. Only a single plain member, with no extra field or header check
  // sum and nothing after it, counts as whole, as do plain or empty input and a lone magic byte.
  const Case cases[] = {
      {"one gzip member", member, true},
      {"a member with a stored file name", gzip_member(data, "\x08", std::string("catalogue.xml\0", 14)), true},
      {"an empty member", gzip_member(""), true},
      {"a plain file", data, true},
      {"an empty file", "", true},
      {"one byte of the magic", "\x1f", true},
      {"a member with an extra field", gzip_member(data, "\x04", std::string("\x02\0ab", 4)), false},
      {"a member with a header check sum", gzip_member(data, "\x02", "\x12\x34"), false},
      {"two members", member + gzip_member("more"), false},
      {"bytes after the member", member + std::string(2, '\0'), false},
      {"a wrong check sum", bad_crc, false},
      {"a wrong length", member.substr(0, member.size() - 4) + le32(1), false},
      {"the trailer cut", member.substr(0, member.size() - 3), false},
      {"the data cut", member.substr(0, member.size() / 2), false},
      {"a header cut", member.substr(0, 7), false},
      {"an incomplete code with a matching trailer", lenient_file, false},
  };
  // A whole read must give exactly what zlib reads. When it is not whole, its output is not
  // checked.
  for (const Case& c : cases) {
    std::string slow;
    const bool zlib_reads = read_with_zlib(c.bytes, slow);
    for (size_t read_size : {size_t(1), size_t(4096), size_t(1) << 20}) {
      const FastRead fast = read_fast(c.bytes, read_size);
      EXPECT_EQ(fast.status == IsalInflater::Status::whole, c.whole) << c.what << ", reads of " << read_size;
      if (fast.status == IsalInflater::Status::whole) {
        EXPECT_TRUE(zlib_reads) << c.what;
        EXPECT_TRUE(fast.out == slow) << c.what;
      }
    }
  }
  std::string out;
  // Confirms that zlib itself refuses the stream that ISA-L decodes.
  EXPECT_FALSE(read_with_zlib(lenient_file, out)) << "zlib refuses the incomplete code";
}

// ------------------------------------------------------------ the writer

std::string gunzip_bytes(const std::string& file) {
  std::string out;
  EXPECT_TRUE(read_with_zlib(file, out));
  return out;
}

// The document written in pieces of the given size, in writes of the given size.
std::string write_pieces(const std::string& document, size_t piece, size_t write_size, unsigned workers) {
  // The writer is destroyed at the end of the inner scope before the file is read back; the size
  // comes from seeking to the end.
  const int fd = memfd_create("vantis-test", MFD_CLOEXEC);
  {
    ParallelGzipWriter out(fd, piece, workers);
    for (size_t at = 0; at < document.size(); at += write_size)
      EXPECT_TRUE(out.write(document.data() + at, std::min(write_size, document.size() - at)));
    EXPECT_TRUE(out.finish());
  }
  std::string file(static_cast<size_t>(lseek(fd, 0, SEEK_END)), '\0');
  EXPECT_EQ(pread(fd, &file[0], file.size(), 0), static_cast<ssize_t>(file.size()));
  close(fd);
  return file;
}

// Pieces of every length end on every bit of their last byte; each must be
// joined to the next, and the whole must be one member that zlib and the
// fast inflater read back as it was written.
TEST(ParallelGzipWriter, PiecesOfAnyLengthJoinIntoOneMemberThatReadsBack) {
  const std::string document = document_like(20000, 4);
  // Piece sizes run 1 to 20 one by one, then 31, 42 and so on up to 97. Writes of 1 + 3 × piece
  // bytes never line up with the piece boundaries.
  for (size_t piece = 1; piece <= 97; piece += piece < 20 ? 1 : 11) {
    for (unsigned workers : {0u, 2u}) {
      const std::string file = write_pieces(document, piece, 1 + piece * 3, workers);
      // More than the 10-byte header and the 8-byte trailer.
      ASSERT_GT(file.size(), 18u);
      EXPECT_EQ(file.substr(0, 4), std::string("\x1f\x8b\x08\0", 4));
      EXPECT_EQ(file[8], 2) << "the level 9 mark";
      EXPECT_TRUE(gunzip_bytes(file) == document) << "pieces of " << piece << ", " << workers << " workers";
      const FastRead fast = read_fast(file, 4096);
      EXPECT_EQ(fast.status, IsalInflater::Status::whole) << "pieces of " << piece;
      EXPECT_TRUE(fast.out == document) << "pieces of " << piece;
    }
  }
  // An empty document still makes a member that zlib reads as empty.
  EXPECT_EQ(gunzip_bytes(write_pieces("", 16, 16, 2)), "");
}

// A document that fits into one piece is one ordinary deflate stream: no
// joins, no bytes spent on them.
TEST(ParallelGzipWriter, ADocumentOfOnePieceIsOneStream) {
  const std::string document = document_like(5000, 5);
  // The 5000-byte document fits into one piece of PIECE_BYTES, so the file is the 10-byte header,
  // one standalone stream and the 8-byte trailer.
  const std::string file = write_pieces(document, ParallelGzipWriter::PIECE_BYTES, 100, 2);
  PieceDeflater deflater;
  Bytes alone;
  ASSERT_TRUE(deflater.deflate(document.data(), document.size(), true, alone));
  EXPECT_EQ(file.size(), 10 + alone.size() + 8);
}

TEST(ParallelGzipWriter, AFailedWriteFailsEveryLaterCall) {
  // Every write to /dev/full fails with ENOSPC.
  const int fd = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ParallelGzipWriter out(fd, 1024);
  const std::string document = document_like(100000, 6);
  // The result is not checked here: the failure may only show up once drain waits for the
  // compressed pieces to be written.
  out.write(document.data(), document.size());
  EXPECT_FALSE(out.drain());
  EXPECT_TRUE(out.failed());
  EXPECT_FALSE(out.write("x", 1));
  EXPECT_FALSE(out.finish());
  close(fd);
}

}  // namespace
