// Feeds arbitrary bytes to the import of disk-usage tools' exports, as a
// file read through the same path as vantis-cat import and the viewer's
// import: gzip-compressed or not, JSON or not. Every input must either be
// imported or fail with a message; an import must survive the way out
// through the ncdu export and back unchanged (names, sizes, times). A
// crash, a hang, a leak, undefined behaviour or a changed round trip is a
// finding.

#include <fx.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cat/CatOutput.h"
#include "catalogue/CatalogueBuilder.h"
#include "debug.h"
#include "exchange/NcduImport.h"
#include "exchange/catalogue_export.h"
#include "shared_icons.h"
#include "vantis.h"
#include "widgets/CustomFXTreeList.h"

namespace {

FXApp* app = nullptr;
int input_fd = -1;
int export_fd = -1;

int memory_file(const char* name) {
  const int fd = memfd_create(name, 0);
  if (fd < 0) {
    std::perror("memfd_create");
    std::abort();
  }
  return fd;
}

void fill(int fd, const uint8_t* data, size_t size) {
  if (ftruncate(fd, 0) != 0 || (size && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) ||
      lseek(fd, 0, SEEK_SET) != 0)
    std::abort();
}

// Each entry as "d name" or "f name size mtime", the time only where the
// format can carry it (not before 1970).
std::vector<std::string> entries(CustomFXTreeList& tree) {
  std::vector<std::string> out;
  for (CustomFXTreeItem* item = tree.getFirstItem(); item;) {
    if (vn_dir* d = as_dir(item->getData())) {
      out.push_back("d " + std::string(d->name.text()));
    } else if (vn_file* f = as_file(item->getData())) {
      out.push_back("f " + std::string(f->name.text()) + " " + std::to_string(f->size) + " " +
                    std::to_string(f->utc_mtime < 0 ? 0 : f->utc_mtime));
    }
    if (item->getFirst()) {
      item = item->getFirst();
      out.push_back("[");
      continue;
    }
    while (item && !item->getNext()) {
      item = item->getParent();
      if (item) out.push_back("]");
    }
    if (item) item = item->getNext();
  }
  return out;
}

// Imports the file on fd into tree; false when the import refused it.
bool import_into(int fd, CustomFXTreeList& tree) {
  CatalogueBuilder::Options options;
  options.total_sizes = true;
  CatalogueBuilder builder(tree, options);
  ImportCounts counts;
  FXString message;
  const bool ok = import_ncdu_export(fd, builder, counts, message);
  if (!ok && message.empty()) std::abort();
  return ok;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  log_set_enabled(false);
  static FXApp the_app("vantis-fuzz", "vantis-fuzz");
  // The toolkit rewrites the argument vector it is given; libFuzzer's own
  // arguments must stay as they are.
  static char name[] = "import_fuzzer";
  static char* app_argv[] = {name, nullptr};
  int app_argc = 1;
  the_app.init(app_argc, app_argv, false);
  app = &the_app;
  create_shared_icons(app);
  input_fd = memory_file("vantis-fuzz-input");
  export_fd = memory_file("vantis-fuzz-export");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fill(input_fd, data, size);
  std::unique_ptr<FXMainWindow> holder(new FXMainWindow(app, "fuzz"));
  CustomFXTreeList* first = new CustomFXTreeList(holder.get());
  if (!import_into(input_fd, *first)) return 0;

  fill(export_fd, nullptr, 0);
  {
    CatOutput out(export_fd);
    if (!export_catalogue(*first, BrandingTexts(), ExportFormat::ncdu, 0, out)) std::abort();
  }
  if (lseek(export_fd, 0, SEEK_SET) != 0) std::abort();
  CustomFXTreeList* second = new CustomFXTreeList(holder.get());
  if (!import_into(export_fd, *second) || entries(*first) != entries(*second)) std::abort();
  return 0;
}
