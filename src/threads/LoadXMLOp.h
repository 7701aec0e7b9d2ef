#ifndef VANTIS_LOAD_XML_OP_H
#define VANTIS_LOAD_XML_OP_H

#include <fx.h>

#include "async/AsyncOperation.h"
#include "branding.h"

class CustomFXTreeList;

// The parse job of a load: reads a catalogue file into a tree and a set of
// branding texts, every name and text still in Base64 (LoadXMLDecodeOp
// decodes them). The target is a staging tree that nobody shows, so a failed
// load leaves the catalogue on screen untouched.
class LoadXMLOp : public AsyncOperation {
 public:
  // target and texts are borrowed; both are emptied when the file opens.
  LoadXMLOp(const FXString& fname, CustomFXTreeList* target, BrandingTexts* texts);
  ~LoadXMLOp() override;

  // False with string 83 when the file cannot be opened, with string 84
  // when it is not a readable catalogue.
  bool run() override;
  const char* get_name() override;

 private:
  FXString fname;
  CustomFXTreeList* target;
  BrandingTexts* texts;
};

#endif
