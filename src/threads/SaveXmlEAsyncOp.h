#ifndef VANTIS_SAVE_XML_E_ASYNC_OP_H
#define VANTIS_SAVE_XML_E_ASYNC_OP_H

#include "threads/SaveXmlAbstractOp.h"

// Writes the closing tags of the entry list and of the root, then waits
// until every complete piece of the document is compressed and in the
// file, so that a failing disk fails the save's jobs; the piece begun last
// and the end of the stream are written when the stream is closed.
class SaveXmlEAsyncOp : public SaveXmlAbstractOp {
 public:
  explicit SaveXmlEAsyncOp(ParallelGzipWriter* out);

  bool run() override;
  const char* get_name() override;

 private:
  ParallelGzipWriter* out;
};

#endif
