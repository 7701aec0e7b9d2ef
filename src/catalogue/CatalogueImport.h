#ifndef VANTIS_CATALOGUE_IMPORT_H
#define VANTIS_CATALOGUE_IMPORT_H

#include <fx.h>

#include <memory>

#include "exchange/NcduImport.h"

class CustomFXTreeList;
class ThreadQueue;

// One import of a disk-usage tool's export into the viewer, shaped as a
// load: the job builds the catalogue in a staging tree (child of a main
// window that is never created, so nothing lays it out or paints it), and
// only commit() puts it in place, so a failed import leaves the catalogue
// on screen as it was. Construct, use and destroy it on the GUI thread,
// after the application's create(); keep it alive until the job has run.
class CatalogueImport {
 public:
  explicit CatalogueImport(FXApp* app);
  ~CatalogueImport();
  CatalogueImport(const CatalogueImport&) = delete;
  CatalogueImport& operator=(const CatalogueImport&) = delete;

  // Adds the ImportNcduOp job reading path into the staging tree.
  void add_jobs(ThreadQueue& q, const FXString& path);

  CustomFXTreeList& staging() { return *list; }
  const ImportCounts& counts() const { return tally; }

  // After the job succeeded: visible takes the new catalogue (its old items
  // and store are released) with its directory marks derived (which sets
  // dirty), and the global branding texts become empty, those of a new
  // catalogue.
  void commit(CustomFXTreeList& visible);

  // What the import brought in (string 283), then one line for each kind
  // of entry it left out or changed (284 to 287), when there were any.
  static FXString summary_text(const ImportCounts& counts);

 private:
  std::unique_ptr<FXMainWindow> holder;
  CustomFXTreeList* list;
  ImportCounts tally;
};

#endif
