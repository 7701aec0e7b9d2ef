#include "compress/PieceDeflater.h"

#include "compress/DeflateWalker.h"

namespace {
// An empty stored block's lengths: 0 and its complement.
const unsigned char EMPTY_STORED_LENGTHS[4] = {0x00, 0x00, 0xff, 0xff};
}  // namespace

PieceDeflater::PieceDeflater() : compressor(libdeflate_alloc_compressor(LEVEL)) {}

PieceDeflater::~PieceDeflater() {
  if (compressor) libdeflate_free_compressor(compressor);
}

bool PieceDeflater::deflate(const char* bytes, size_t n, bool last, std::vector<unsigned char>& out) {
  if (!compressor) return false;
  const size_t start = out.size();
  out.resize(start + libdeflate_deflate_compress_bound(compressor, n) + 1 + sizeof EMPTY_STORED_LENGTHS);
  const size_t packed = libdeflate_deflate_compress(compressor, bytes, n, out.data() + start, out.size() - start);
  if (packed == 0) {
    out.resize(start);
    return false;
  }
  out.resize(start + packed);
  if (last) return true;
  DeflateWalker walker;
  walker.walk(out.data() + start, packed, true);
  if (walker.state() != DeflateWalker::State::done || (walker.end_bit() + 7) / 8 != packed) {
    out.resize(start);
    return false;
  }
  const uint64_t final_bit = walker.final_block_bit();
  out[start + final_bit / 8] &= static_cast<unsigned char>(~(1u << (final_bit % 8)));
  // An empty stored block: three header bits of zero, then the lengths on
  // the next byte boundary. The bits after the end are zero already when
  // three of them fit into the last byte; otherwise one more byte holds them.
  const unsigned end_bits = static_cast<unsigned>(walker.end_bit() % 8);
  if (end_bits) out[start + packed - 1] &= static_cast<unsigned char>((1u << end_bits) - 1);
  if (end_bits == 0 || end_bits > 5) out.push_back(0);
  out.insert(out.end(), EMPTY_STORED_LENGTHS, EMPTY_STORED_LENGTHS + sizeof EMPTY_STORED_LENGTHS);
  return true;
}
