#ifndef VANTIS_SAVE_XML_E_ASYNC_OP_H
#define VANTIS_SAVE_XML_E_ASYNC_OP_H

#include "threads/SaveXmlAbstractOp.h"

// Writes the closing tags of the entry list and of the root.
class SaveXmlEAsyncOp : public SaveXmlAbstractOp {
 public:
  explicit SaveXmlEAsyncOp(gzFile fp);

  bool run() override;
  const char* get_name() override;

 private:
  gzFile fp;
};

#endif
