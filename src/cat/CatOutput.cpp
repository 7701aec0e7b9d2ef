/*
 * Buffers output for a file descriptor and writes it out with write(2), retrying short and
 * interrupted writes. The first error is kept, and from then on every write and flush does nothing
 * more.
 */
#include "cat/CatOutput.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

CatOutput::CatOutput(int fd, size_t capacity) : fd(fd), capacity(capacity), buffer(new char[capacity]) {}

CatOutput::~CatOutput() {
  flush();
  delete[] buffer;
}

void CatOutput::write(const char* bytes, size_t n) {
  if (error_code) return;
  // With the default megabyte, texts of 65,536 bytes or more skip the buffer; pending bytes are
  // drained first so that the order is kept.
  if (n >= capacity / 16) {
    drain();
    write_all(bytes, n);
    return;
  }
  if (capacity - used < n) drain();
  if (error_code) return;
  std::memcpy(buffer + used, bytes, n);
  used += n;
}

void CatOutput::put_unsigned(uint64_t value) {
  char digits[20];
  int n = 0;
  do {
    // Digits fill the array from its end, and 20 places hold the largest 64-bit value,
    // 18446744073709551615.
    digits[sizeof digits - 1 - n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value);
  write(digits + sizeof digits - n, static_cast<size_t>(n));
}

void CatOutput::put_signed(int64_t value) {
  if (value < 0) {
    put('-');
    // Negating in unsigned arithmetic also covers the most negative value.
    put_unsigned(0 - static_cast<uint64_t>(value));
  } else {
    put_unsigned(static_cast<uint64_t>(value));
  }
}

bool CatOutput::flush() {
  drain();
  return !error_code;
}

void CatOutput::drain() {
  size_t n = used;
  // used is cleared before writing, so after a failure the buffer is empty and put() never
  // overruns it.
  used = 0;
  if (n) write_all(buffer, n);
}

void CatOutput::write_all(const char* bytes, size_t n) {
  while (n && !error_code) {
    ssize_t done = ::write(fd, bytes, n);
    if (done < 0) {
      if (errno != EINTR) error_code = errno;
      continue;
    }
    // A write that takes nothing would otherwise be retried for ever.
    if (done == 0) error_code = EIO;
    bytes += done;
    n -= static_cast<size_t>(done);
  }
}
