#ifndef VANTIS_CATALOGUE_SAVE_H
#define VANTIS_CATALOGUE_SAVE_H

#include <fx.h>
#include <sys/types.h>

#include <memory>

#include "branding.h"

class ParallelGzipWriter;

class CustomFXTreeList;
class ThreadQueue;

// One save of a catalogue file that never damages the file it replaces: the
// save jobs write into a new file beside the target, and only a complete,
// flushed file is renamed over it. Anything short of that leaves the target
// as it was and removes the new file. Used from one thread; the jobs it adds
// run on the sequencer, and finish() comes after they have ended.
class CatalogueSave {
 public:
  // How the caller writes the temporary file: through the gzip stream the
  // save jobs take (a ParallelGzipWriter, compressing on both cores), or as
  // bytes it has compressed itself.
  enum class Stream { gzip, raw };

  CatalogueSave();
  // Removes the temporary file unless finish() renamed it into place.
  ~CatalogueSave();

  // Opens a temporary file in the target's directory for writing, through
  // the gzip stream or raw; false when that fails (nothing is created then). A symbolic link
  // at path is followed: the file it leads to is the one replaced. An existing
  // target must be a regular file that may be written. path is used as given:
  // adding the catalogue extension is the caller's business.
  bool open(const FXString& path, Stream stream = Stream::gzip);

  // Adds the three save jobs, writing tree and texts into the temporary file,
  // to q. The jobs borrow the stream and the tree; the sequencer deletes them.
  void add_jobs(ThreadQueue& q, CustomFXTreeList* tree, const BrandingTexts& texts);

  // Call after the queue has run (or the raw writes are done). When every
  // job (every write) succeeded, the stream ends (its last piece compressed
  // and written, then the trailer) without error, the data reaches the disk, the file takes the mode
  // (and, where allowed, the owner) of the file it replaces, or the default
  // mode from the umask for a new one, and it is renamed over the target:
  // true. Otherwise the temporary file is removed, the target is untouched,
  // and the result is false.
  bool finish(bool jobs_succeeded);

  // The file that is replaced, links followed; valid after a successful open().
  const FXString& target() const { return target_path; }
  // The system error number of the step of open() or finish() that failed
  // (ENOSPC for a full disk, EACCES, EROFS, ...); 0 when none failed, or
  // when only a save job did (that job tells its own error).
  int error() const { return failure_errno; }
  // The file being written; empty when there is none.
  const FXString& temporary() const { return temp_path; }
  // Its descriptor when opened raw, for the caller's writes; -1 otherwise.
  int raw_fd() const { return gzip ? -1 : fd; }

 private:
  CatalogueSave(const CatalogueSave&) = delete;
  CatalogueSave& operator=(const CatalogueSave&) = delete;

  // Closes everything and removes the temporary file, if there is one.
  void discard();

  FXString target_path;
  FXString temp_path;
  int fd = -1;
  std::unique_ptr<ParallelGzipWriter> gzip;
  // What the target had, when it exists.
  bool replaces_file = false;
  mode_t target_mode = 0;
  uid_t target_uid = 0;
  gid_t target_gid = 0;
  int failure_errno = 0;
};

// String 55, with the path and the reason below it when the system told one.
FXString save_failure_report(const CatalogueSave& save, const FXString& path);

#endif
