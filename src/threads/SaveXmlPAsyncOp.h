#ifndef VANTIS_SAVE_XML_P_ASYNC_OP_H
#define VANTIS_SAVE_XML_P_ASYNC_OP_H

#include "branding.h"
#include "threads/SaveXmlAbstractOp.h"

// Writes the catalogue file up to its first entry: the declaration, the
// root, the owner and branding texts and the opening of the entry list.
// Nothing is written when a text is longer than the loader takes
// (unit_fits).
class SaveXmlPAsyncOp : public SaveXmlAbstractOp {
 public:
  // The texts are copied: the job never reads the globals from its thread.
  SaveXmlPAsyncOp(ParallelGzipWriter* out, const BrandingTexts& texts);

  bool run() override;
  const char* get_name() override;

 private:
  ParallelGzipWriter* out;
  BrandingTexts texts;
};

#endif
