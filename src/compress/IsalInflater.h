#ifndef VANTIS_ISAL_INFLATER_H
#define VANTIS_ISAL_INFLATER_H

#include <isa-l/igzip_lib.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "compress/DeflateWalker.h"

// Reads a file as zlib's gzip reader does, several times faster, but only
// the files it can take whole: a plain file (one that does not begin with
// the gzip magic) passes through unchanged; a gzip file must be exactly one
// member with a plain header (no fields but a file name), deflate data that
// ISA-L decodes and a DeflateWalker takes (so nothing that zlib refuses),
// and a trailer whose check sum and length match, with nothing after it.
// Anything else - a damaged or truncated stream, more members, bytes after
// the end, a header with other fields, a read error - is declined: zlib
// stays the reader of record for it, and the bytes handed out so far must
// be thrown away.
//
// Used by one thread at a time; the descriptor is borrowed and read from
// where it stands.
class IsalInflater {
 public:
  enum class Status { reading, whole, declined };

  // Reads the file input_bytes at a time (at least MIN_INPUT_BYTES).
  static const size_t MIN_INPUT_BYTES = 4096;
  IsalInflater(int fd, size_t input_bytes);
  IsalInflater(const IsalInflater&) = delete;
  IsalInflater& operator=(const IsalInflater&) = delete;

  // Puts up to capacity bytes of what the file stands for into out and
  // returns how many; 0 only once the status is no longer reading.
  size_t read(char* out, size_t capacity);
  Status status() const { return result; }
  // Bytes read from the file so far.
  uint64_t consumed() const { return file_bytes; }

 private:
  enum class Form { unknown, plain, gzip };

  // Reads more of the file behind what is kept; false at its end.
  bool fill();
  bool read_header();
  size_t inflate(char* out, size_t capacity);
  void walk();
  void finish_member();
  void decline();

  int fd;
  Status result = Status::reading;
  Form form = Form::unknown;
  bool at_end = false;
  uint64_t file_bytes = 0;
  // Input read from the file: [0, have). Once the header is read the
  // inflater has taken it up to its next_in, the walker up to walked; what
  // neither has finished with stays when more is read.
  size_t input_capacity;
  std::unique_ptr<unsigned char[]> input;
  size_t have = 0;
  size_t walked = 0;
  // The inflater's input pointer points into input.
  bool inflating_from_input = false;
  inflate_state state;
  DeflateWalker walker;
};

#endif
