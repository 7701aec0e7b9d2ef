/*
 * Stages a catalogue load: add_jobs queues the reading job and then the decoding job, both filling
 * the staging tree and staged texts, and commit moves the tree into the visible list, derives
 * directory marks and installs the staged branding.
 */
#include "catalogue/CatalogueLoad.h"

#include "async/ThreadQueue.h"
#include "catalogue/marking.h"
#include "threads/LoadXMLDecodeOp.h"
#include "threads/LoadXMLOp.h"
#include "widgets/CustomFXTreeList.h"

CatalogueLoad::CatalogueLoad(FXApp* app)
    : holder(new FXMainWindow(app, "staging")), list(new CustomFXTreeList(holder.get())) {}

// The window deletes the staging tree, which releases whatever a failed load
// left in it.
CatalogueLoad::~CatalogueLoad() {}

void CatalogueLoad::add_jobs(ThreadQueue& q, const FXString& path) {
  q.add(new LoadXMLOp(path, list, &staged));
  q.add(new LoadXMLDecodeOp(list, &staged));
}

CustomFXTreeList& CatalogueLoad::staging() { return *list; }

const BrandingTexts& CatalogueLoad::texts() const { return staged; }

void CatalogueLoad::commit(CustomFXTreeList& visible) {
  visible.adopt_catalogue(*list);
  derive_directory_marks(visible);
  set_current_branding(staged);
  // Reset after being installed, so the staging texts are left empty.
  staged = BrandingTexts();
}
