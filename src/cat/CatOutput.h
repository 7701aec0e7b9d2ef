#ifndef VANTIS_CAT_OUTPUT_H
#define VANTIS_CAT_OUTPUT_H

#include <cstddef>
#include <cstdint>
#include <string>

// The buffered output of vantis-cat. A million list lines go out in writes
// of a megabyte; a text of a sixteenth of that or more goes out directly, without
// being copied (a path 100,000 directories deep is long). The first failed
// write ends the output: everything after it is dropped, so a reader that
// has gone away (list FILE | head -1) costs one failed write, not one per line.
class CatOutput {
 public:
  explicit CatOutput(int fd, size_t capacity = 1 << 20);
  // Flushes what is pending; a failure then goes unreported.
  ~CatOutput();
  CatOutput(const CatOutput&) = delete;
  CatOutput& operator=(const CatOutput&) = delete;

  void write(const char* bytes, size_t n);
  void write(const std::string& text) { write(text.data(), text.size()); }
  void put(char c) {
    if (used == capacity) drain();
    if (!error_code) buffer[used++] = c;
  }
  void put_unsigned(uint64_t value);
  void put_signed(int64_t value);

  // Writes out what is pending; false once any write has failed.
  bool flush();
  bool failed() const { return error_code != 0; }
  // errno of the failed write (EPIPE when the reader has gone); 0 while none failed.
  int error() const { return error_code; }

 private:
  void drain();
  void write_all(const char* bytes, size_t n);

  int fd;
  size_t capacity;
  char* buffer;
  size_t used = 0;
  int error_code = 0;
};

#endif
