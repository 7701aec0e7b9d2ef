// The fast inflater against zlib. Every input is read as a file by
// IsalInflater and by zlib's gzip reader: when the inflater takes the file
// whole, zlib must read it without error to the same bytes (when it
// declines, zlib is the reader anyway). The input is also walked as raw
// deflate data by a DeflateWalker and inflated by zlib: both must take it
// or refuse it alike, taking the same bytes for the same length.
//
// The first byte of an input chooses how the rest is read: bit 0 sets the
// gzip trailer to the check sum and length of what ISA-L alone makes of
// the deflate data (so that streams zlib refuses but ISA-L decodes, such as
// incomplete Huffman tables, reach the comparison with a matching trailer);
// the other bits choose the size of the inflater's reads.

#include <isa-l/igzip_lib.h>
#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "compress/DeflateWalker.h"
#include "compress/IsalInflater.h"

namespace {

int input_fd = -1;
char input_path[64];

// What zlib's gzip reader makes of the file; false on an error.
bool read_with_zlib(std::string& out) {
  gzFile in = gzopen(input_path, "rb");
  if (!in) std::abort();
  char buffer[1 << 14];
  int n;
  while ((n = gzread(in, buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
  int error = Z_OK;
  gzerror(in, &error);
  const bool ok = n == 0 && error == Z_OK;
  gzclose(in);
  return ok;
}

// zlib's raw inflate: whether it takes the stream, how many bytes of it,
// and how long the output is.
bool inflate_raw(const uint8_t* data, size_t size, size_t& used, uint64_t& produced) {
  z_stream z{};
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) std::abort();
  unsigned char buffer[1 << 14];
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = static_cast<uInt>(size);
  int result;
  produced = 0;
  do {
    z.next_out = buffer;
    z.avail_out = sizeof buffer;
    result = inflate(&z, Z_NO_FLUSH);
    produced += sizeof buffer - z.avail_out;
  } while (result == Z_OK && (z.avail_in > 0 || z.avail_out == 0));
  used = size - z.avail_in;
  inflateEnd(&z);
  return result == Z_STREAM_END;
}

// What ISA-L alone makes of the deflate data after a 10-byte header, for a
// matching trailer; false when it cannot decode it.
bool isal_alone(const std::string& file, uint32_t& crc, uint32_t& length, size_t& end) {
  if (file.size() < 18) return false;
  inflate_state state;
  std::memset(&state, 0, sizeof state);
  isal_inflate_init(&state);
  state.crc_flag = ISAL_GZIP_NO_HDR;
  state.next_in = reinterpret_cast<uint8_t*>(const_cast<char*>(file.data())) + 10;
  state.avail_in = static_cast<uint32_t>(file.size() - 10);
  std::vector<uint8_t> out(1 << 16);
  while (state.block_state != ISAL_BLOCK_FINISH) {
    state.next_out = out.data();
    state.avail_out = static_cast<uint32_t>(out.size());
    const uint32_t before = state.avail_in;
    if (isal_inflate(&state) != ISAL_DECOMP_OK) return false;
    if (state.avail_in == before && state.avail_out == out.size() && state.block_state != ISAL_BLOCK_FINISH)
      return false;
  }
  crc = state.crc;
  length = state.total_out;
  // ISA-L reads ahead; the bits it holds unused are the end of its input.
  const uint64_t used_bits =
      static_cast<uint64_t>(state.next_in - reinterpret_cast<const uint8_t*>(file.data()) - 10) * 8 -
      static_cast<uint64_t>(state.read_in_length);
  end = 10 + static_cast<size_t>((used_bits + 7) / 8);
  return end + 8 <= file.size();
}

void put_le32(char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  input_fd = memfd_create("vantis-inflate-diff", 0);
  if (input_fd < 0) {
    std::perror("memfd_create");
    std::abort();
  }
  std::snprintf(input_path, sizeof input_path, "/proc/self/fd/%d", input_fd);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t choice = data[0];
  std::string file(reinterpret_cast<const char*>(data + 1), size - 1);

  size_t zlib_used;
  uint64_t zlib_produced;
  const bool zlib_takes = inflate_raw(data + 1, size - 1, zlib_used, zlib_produced);
  DeflateWalker walker;
  const size_t walked = walker.walk(data + 1, size - 1, true);
  const bool walker_takes = walker.state() == DeflateWalker::State::done;
  if (zlib_takes != walker_takes ||
      (zlib_takes && (zlib_used != walked || zlib_produced != walker.output_length()))) {
    std::fprintf(stderr, "raw deflate: zlib %d (%zu bytes, %llu out), walker %d (%zu bytes, %llu out)\n", zlib_takes,
                 zlib_used, static_cast<unsigned long long>(zlib_produced), walker_takes, walked,
                 static_cast<unsigned long long>(walker.output_length()));
    std::abort();
  }

  uint32_t crc, length;
  size_t end;
  if ((choice & 1) && isal_alone(file, crc, length, end)) {
    put_le32(&file[end], crc);
    put_le32(&file[end + 4], length);
  }
  if (ftruncate(input_fd, 0) != 0 || pwrite(input_fd, file.data(), file.size(), 0) != static_cast<ssize_t>(file.size()))
    std::abort();

  std::string fast;
  {
    if (lseek(input_fd, 0, SEEK_SET) != 0) std::abort();
    IsalInflater inflater(input_fd, file.size() + 1);
    std::vector<char> buffer(1 + (choice >> 1) * 97);
    for (size_t n; (n = inflater.read(buffer.data(), buffer.size())) > 0;) fast.append(buffer.data(), n);
    if (inflater.status() != IsalInflater::Status::whole) return 0;
  }
  std::string slow;
  if (!read_with_zlib(slow)) {
    std::fprintf(stderr, "the inflater takes the file whole, zlib refuses it\n");
    std::abort();
  }
  if (fast != slow) {
    std::fprintf(stderr, "the inflater gives %zu bytes, zlib %zu, not the same\n", fast.size(), slow.size());
    std::abort();
  }
  return 0;
}
