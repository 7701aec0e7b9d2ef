/*
 * Streams a catalogue into the safe save's temporary file. A builder fills a tree in a window that
 * is never shown, and a segmented save hands the finished parts to a compressor thread that parks
 * them in an unnamed scratch file. write() then has the compressor write them to the output in the
 * order the segmented save returns. open() must succeed before sink() or write(), and finish()
 * decides whether the result is put in place.
 */
#include "cat/StreamedCatalogueFile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "debug.h"
#include "widgets/CustomFXTreeList.h"

namespace {

CatalogueBuilder::Options entry_options(bool keep_empty_dirs) {
  CatalogueBuilder::Options options;
  // Directory totals are always computed; only keeping empty directories is the caller's choice.
  options.total_sizes = true;
  options.keep_empty_dirs = keep_empty_dirs;
  return options;
}

// An unnamed file beside path, gone as soon as it is closed.
int open_scratch_beside(const FXString& path) {
  FXString dir = FXPath::directory(path);
  // When path has no directory part, the scratch file goes in the current directory.
  if (dir.empty()) dir = ".";
  int fd = open(dir.text(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  // A file system without unnamed files: a named one, removed at once.
  FXString name = dir + "/.vantis-scratch-XXXXXX";
  // mkostemp fills in the X's of name in place; unlinking at once leaves the open descriptor as
  // the only reference.
  fd = mkostemp(&name[0], O_CLOEXEC);
  if (fd >= 0) unlink(name.text());
  return fd;
}

}  // namespace

StreamedCatalogueFile::StreamedCatalogueFile(FXApp* app, const BrandingTexts& texts, bool keep_empty_dirs)
    : holder(new FXMainWindow(app, "catalogue")),
      tree(new CustomFXTreeList(holder.get())),
      builder(*tree, entry_options(keep_empty_dirs)),
      texts(texts) {}

// The compressor's thread goes before the scratch file it writes to.
StreamedCatalogueFile::~StreamedCatalogueFile() {
  segmented.reset();
  compressor.reset();
  if (scratch >= 0) close(scratch);
}

bool StreamedCatalogueFile::open(const FXString& out) {
  if (!save.open(out, CatalogueSave::Stream::raw)) return false;
  // The scratch file goes in the directory of the temporary file, which is the target's directory.
  scratch = open_scratch_beside(save.temporary());
  if (scratch < 0) {
    DBG_LOG("no scratch file beside %s: %s", out.text(), std::strerror(errno));
    return false;
  }
  compressor.reset(new SegmentCompressor(scratch));
  segmented.reset(new SegmentedSave(builder, *compressor, texts));
  compressor->start();
  return true;
}

bool StreamedCatalogueFile::write() {
  const std::vector<size_t> order = segmented->finish();
  return compressor->finish() && compressor->write(save.raw_fd(), order);
}

void StreamedCatalogueFile::stop() {
  if (compressor) compressor->stop();
}

bool StreamedCatalogueFile::finish(bool written) {
  if (compressor) compressor->abandon();
  // written counts only if open() got as far as making the compressor; otherwise save.finish() is
  // told the file was not written.
  return save.finish(written && compressor);
}
