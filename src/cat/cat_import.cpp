/*
 * Takes the export from a path or standard input, opens a streamed catalogue at out, and feeds the
 * export through the import into the catalogue's sink. It then writes the catalogue and finishes
 * it. Each failure sets outcome.error and returns early, and error_in_output tells which side
 * failed.
 */
#include "cat/cat_import.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "cat/StreamedCatalogueFile.h"
#include "i18n/i18n.h"

namespace {

// Closes a descriptor it opened when it goes.
struct Input {
  int fd;
  // False for standard input, so the destructor never closes descriptor 0.
  bool owned;
  ~Input() {
    if (owned && fd >= 0) close(fd);
  }
};

}  // namespace

CatImportOutcome cat_import(FXApp* app, const std::string& in, const FXString& out, const BrandingTexts& texts,
                            const std::function<bool()>& stop) {
  CatImportOutcome outcome;
  const bool standard_input = in == "-";
  Input input{standard_input ? STDIN_FILENO : open(in.c_str(), O_RDONLY | O_CLOEXEC), !standard_input};
  if (input.fd < 0) {
    // A failed open reports errno's text and leaves error_in_output false.
    outcome.error = std::strerror(errno);
    return outcome;
  }
  StreamedCatalogueFile file(app, texts);
  if (!file.open(out)) {
    outcome.error = getstring(55);
    outcome.error_in_output = true;
    return outcome;
  }
  bool written = false;
  try {
    // A failed or stopped import returns before finish, with written still false.
    if (!import_ncdu_export(input.fd, file.sink(), outcome.counts, outcome.error, stop)) return outcome;
    written = file.write();
  } catch (const std::bad_alloc&) {
    outcome.error = getstring(51);
    return outcome;
  }
  // finish gets write's result, so a failed write still reaches finish and is reported against the
  // catalogue.
  if (!file.finish(written)) {
    outcome.error = getstring(55);
    outcome.error_in_output = true;
    return outcome;
  }
  outcome.written = true;
  return outcome;
}
