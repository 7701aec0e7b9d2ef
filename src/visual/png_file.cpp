/*
 * Saves an RgbImage as a PNG file. The pixels are repacked into 3-byte RGB rows, and libpng
 * encodes them through a write callback onto a raw descriptor from CatalogueSave. CatalogueSave
 * then decides from the outcome whether the new file replaces the old one. A Sink, reached through
 * libpng's io pointer, carries the descriptor and the failure flag between the callback and the
 * caller.
 */
#include "visual/png_file.h"

#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "catalogue/CatalogueSave.h"
#include "debug.h"

namespace {

struct Sink {
  int fd;
  bool failed;
};

// Loops because write may take only part of the buffer, and an interrupted call is retried. Any
// other error, or a write of zero bytes, marks the sink and ends the encoding through png_error's
// long jump.
void write_bytes(png_structp png, png_bytep data, png_size_t n) {
  Sink* sink = static_cast<Sink*>(png_get_io_ptr(png));
  while (n && !sink->failed) {
    const ssize_t done = ::write(sink->fd, data, n);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      sink->failed = true;
      png_error(png, "write failed");
    }
    data += done;
    n -= static_cast<size_t>(done);
  }
}

// The bytes go straight to the descriptor without buffering here, so there is nothing to flush.
void flush_nothing(png_structp) {}

// The PNG stream of image into fd; libpng reports its errors by a long jump
// back here, so everything this function owns is set up before it.
bool write_png(const RgbImage& image, std::vector<png_bytep>& rows, int fd) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  Sink sink{fd, false};
  // setjmp returns nonzero when libpng jumps back after an error, including a failed write. That
  // path frees the structures as well.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &sink, write_bytes, flush_nothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width()), static_cast<png_uint_32>(image.height()), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return !sink.failed;
}

}  // namespace

bool save_png(const RgbImage& image, const FXString& path) {
  // An empty picture makes no file at all.
  if (image.width() <= 0 || image.height() <= 0) return false;
  const size_t w = static_cast<size_t>(image.width());
  // One contiguous buffer of width × 3 bytes per row, with rows pointing at each row's start. For
  // example, width 100 puts row 2 at byte 600.
  std::vector<png_byte> bytes(w * 3 * static_cast<size_t>(image.height()));
  std::vector<png_bytep> rows(static_cast<size_t>(image.height()));
  for (int y = 0; y < image.height(); ++y) {
    png_bytep out = &bytes[static_cast<size_t>(y) * w * 3];
    rows[static_cast<size_t>(y)] = out;
    const FXColor* in = image.row(y);
    for (size_t x = 0; x < w; ++x) {
      *out++ = static_cast<png_byte>(FXREDVAL(in[x]));
      *out++ = static_cast<png_byte>(FXGREENVAL(in[x]));
      *out++ = static_cast<png_byte>(FXBLUEVAL(in[x]));
    }
  }
  CatalogueSave file;
  if (!file.open(path, CatalogueSave::Stream::raw)) return false;
  const bool written = write_png(image, rows, file.raw_fd());
  if (!written) DBG_LOG("cannot write the picture %s", log_escape(path.text()).c_str());
  // finish receives the outcome, so a failed write leaves path as it was.
  return file.finish(written);
}
