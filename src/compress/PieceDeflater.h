#ifndef VANTIS_PIECE_DEFLATER_H
#define VANTIS_PIECE_DEFLATER_H

#include <libdeflate.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// Compresses the pieces of one deflate stream apart from each other, so
// that several threads can compress one document at once, and makes each
// piece a run of deflate blocks that the next piece can follow. libdeflate
// compresses whole buffers only and ends every stream with a final block;
// a DeflateWalker finds that block's header, whose final bit is cleared,
// and the stream's end, after which an empty stored block brings the run
// to a byte boundary (as zlib's sync flush does). The piece that ends the
// document may keep its final block instead.
//
// Each piece starts with an empty window, which costs a little of the
// compression: at level 7 and pieces of a megabyte a catalogue still comes
// out about 1 % smaller than gzip -9 makes it, in a quarter of its time.
// Used by one thread at a time; one per compressing thread.
class PieceDeflater {
 public:
  static const int LEVEL = 7;

  PieceDeflater();
  ~PieceDeflater();
  PieceDeflater(const PieceDeflater&) = delete;
  PieceDeflater& operator=(const PieceDeflater&) = delete;

  // Appends the compressed form of n bytes to out: a run that ends the
  // stream when last is set, one that another run may follow otherwise.
  // False when the compressor could not be had or the run not found.
  bool deflate(const char* bytes, size_t n, bool last, std::vector<unsigned char>& out);

 private:
  libdeflate_compressor* compressor;
};

#endif
