#ifndef VANTIS_IMPORT_NCDU_OP_H
#define VANTIS_IMPORT_NCDU_OP_H

#include <fx.h>

#include "async/AsyncOperation.h"
#include "exchange/NcduImport.h"

class CustomFXTreeList;

// The job of an import: reads a disk-usage tool's JSON export (NcduImport)
// into a staging tree that nobody shows, directory sizes totalled and every
// item labelled, as a scan builds one; a failed import leaves the catalogue
// on screen untouched. Its progress is the bytes read of the file.
class ImportNcduOp : public AsyncOperation {
 public:
  // target and counts are borrowed; target is expected empty.
  ImportNcduOp(const FXString& path, CustomFXTreeList* target, ImportCounts* counts);

  // False with string 304 when the file cannot be read, with the import's
  // message (288, 303) when it is not a good export, with string 230 when
  // the catalogue does not fit into memory.
  bool run() override;
  const char* get_name() override;

 private:
  FXString path;
  CustomFXTreeList* target;
  ImportCounts* counts;
};

#endif
