#ifndef VANTIS_CATALOGUE_LOAD_H
#define VANTIS_CATALOGUE_LOAD_H

#include <fx.h>

#include <memory>

#include "branding.h"

class CustomFXTreeList;
class ThreadQueue;

// One load of a catalogue file, for the viewer and for vantis-cat. The jobs
// build the new catalogue in a staging tree (child of a main window that is
// never created, so nothing ever lays it out or paints it) with its own
// store, and in staging branding texts. Only commit() puts it in place, so a
// load that fails leaves the visible tree and the global texts exactly as
// they were, and the GUI thread never draws a tree that a worker is filling.
// Construct, use and destroy it on the GUI thread, after the application's
// create() (which would create every top window existing at that moment);
// keep it alive until the jobs have run.
class CatalogueLoad {
 public:
  explicit CatalogueLoad(FXApp* app);
  ~CatalogueLoad();
  CatalogueLoad(const CatalogueLoad&) = delete;
  CatalogueLoad& operator=(const CatalogueLoad&) = delete;

  // Adds LoadXMLOp and then LoadXMLDecodeOp, both created with new and both
  // working on the staging tree and texts.
  void add_jobs(ThreadQueue& q, const FXString& path);

  CustomFXTreeList& staging();
  const BrandingTexts& texts() const;

  // After every job succeeded: visible takes the new catalogue (its old
  // items and store are released), its directories' mark states are derived
  // from the files' marks (which sets dirty), and the global branding texts
  // take the staged ones. The staging tree and texts are left empty.
  void commit(CustomFXTreeList& visible);

 private:
  std::unique_ptr<FXMainWindow> holder;
  CustomFXTreeList* list;
  BrandingTexts staged;
};

#endif
