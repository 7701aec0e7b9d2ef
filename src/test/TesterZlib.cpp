/*
 * Round-trips a 512-byte pattern through zlib's one-shot compress and uncompress. It checks the
 * compressed size against a fixed figure, each return code, and the restored bytes. check_result
 * turns any code other than Z_OK into a logged failure, and get_zlib_error names the negative
 * codes.
 */
#include "test/TesterZlib.h"

#include <zlib.h>

#include <cstring>
#include <vector>

#include "debug.h"

bool TesterZlib::run() {
  DBG_LOG("Testing ZLIB version %s", ZLIB_VERSION);
  if (!test_simple()) {
    DBG_LOG("test_simple fails");
    return false;
  }
  DBG_LOG("zlib seems ok");
  return true;
}

bool TesterZlib::test_simple() {
  uLongf src_len = 512;
  std::vector<Bytef> input(src_len);
  // The bytes 0 to 255, twice: i % 256 starts again at 0 when i = 256.
  for (uLongf i = 0; i < src_len; ++i) input[i] = static_cast<Bytef>(i % 256);
  std::vector<Bytef> input2(src_len, 0);
  // In and out: compress reads this as the buffer capacity and overwrites it with the compressed
  // length.
  uLongf dest_len = 512;
  std::vector<Bytef> output(dest_len, 0);

  // ret is checked only after the size test, so a failed compress that leaves dest_len at 512 is
  // reported as a size mismatch.
  int ret = compress(output.data(), &dest_len, input.data(), src_len);
  DBG_LOG("compress zlib ret=%d", ret);
  // The ratio is an integer percentage: 282 * 100 / 512 gives 55.
  DBG_LOG("uncompressed size: %ld, compressed size: %ld, ratio: %ld%%", static_cast<long>(src_len),
          static_cast<long>(dest_len), static_cast<long>(dest_len * 100 / src_len));
  // What zlib's default level makes of this pattern.
  if (dest_len != 282) {
    DBG_LOG("invalid compression method!");
    return false;
  }
  if (!check_result(ret)) return false;

  // src_len is in and out as well: uncompress overwrites it with the restored length, which the
  // memcmp below then uses.
  ret = uncompress(input2.data(), &src_len, output.data(), dest_len);
  DBG_LOG("uncompress zlib ret=%d", ret);
  if (!check_result(ret)) return false;

  int cmp = std::memcmp(input.data(), input2.data(), src_len);
  DBG_LOG("memcmp: %d", cmp);
  return cmp == 0;
}

bool TesterZlib::check_result(int ret) {
  // Negative codes are zlib errors; positive ones, such as Z_STREAM_END, also count as a failure
  // here.
  if (ret < 0) {
    DBG_LOG("Error string is %s", get_zlib_error(ret));
    return false;
  }
  if (ret > 0) {
    DBG_LOG("Positive notification %d", ret);
    return false;
  }
  return true;
}

const char* TesterZlib::get_zlib_error(int ret) {
  switch (ret) {
    case Z_ERRNO:
      return "Z_ERRNO";
    case Z_STREAM_ERROR:
      return "Z_STREAM_ERROR";
    case Z_DATA_ERROR:
      return "Z_DATA_ERROR";
    case Z_MEM_ERROR:
      return "Z_MEM_ERROR";
    case Z_BUF_ERROR:
      return "Z_BUF_ERROR";
    case Z_VERSION_ERROR:
      return "Z_VERSION_ERROR";
    default:
      // Any other negative code is printed as "(?)".
      return "(?)";
  }
}
