#ifndef VANTIS_IMPORT_SOURCE_H
#define VANTIS_IMPORT_SOURCE_H

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// The bytes of another program's export as they arrive from a file or a
// pipe (ssh server ncdu -o- /data | ...), plain or gzip-compressed, told by
// the first two bytes; gzip members that follow one another are one stream,
// as gzip -d reads them. Hands the bytes on in blocks, holding one block of
// input and one of output however long the stream. Used by one thread.
class ImportSource {
 public:
  enum class Error { none, read, gzip, stopped };

  // fd is borrowed and read from where it stands. stop, when given, is
  // asked before each read and at least every tenth of a second while a
  // pipe is silent; once it says yes the stream ends with Error::stopped.
  explicit ImportSource(int fd, std::function<bool()> stop = nullptr);
  ~ImportSource();
  ImportSource(const ImportSource&) = delete;
  ImportSource& operator=(const ImportSource&) = delete;

  // The next block of the (decompressed) stream; false at its end, or on an
  // error, which error() then tells. The block stays valid until the next call.
  bool next(const char*& bytes, size_t& n);

  Error error() const { return failure; }
  // errno of a failed read.
  int read_errno() const { return errno_value; }
  // Bytes taken from the descriptor so far; for a gzip error, the offset in
  // the compressed stream where it was found.
  uint64_t consumed() const { return taken; }
  bool compressed() const { return gzip; }

 private:
  // Reads more input into in; false at the end of the input or on an error.
  bool read_more();
  bool inflate_block(const char*& bytes, size_t& n);

  int fd;
  std::function<bool()> stop;
  std::vector<unsigned char> in;
  std::vector<unsigned char> out;
  size_t in_start = 0;
  size_t in_end = 0;
  bool at_eof = false;
  bool started = false;
  bool gzip = false;
  bool inflating = false;
  // A member ended: what follows must be another member or nothing.
  bool member_ended = false;
  z_stream z{};
  Error failure = Error::none;
  int errno_value = 0;
  uint64_t taken = 0;
};

#endif
