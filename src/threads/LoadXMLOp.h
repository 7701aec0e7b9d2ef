#ifndef VANTIS_LOAD_XML_OP_H
#define VANTIS_LOAD_XML_OP_H

#include <fx.h>

#include "async/AsyncOperation.h"
#include "branding.h"
#include "catalogue/MarkupGuard.h"

class CustomFXTreeList;

// The parse job of a load: reads a catalogue file into a tree and a set of
// branding texts, every name and text still in Base64 (LoadXMLDecodeOp
// decodes them). The target is a staging tree that nobody shows, so a failed
// load leaves the catalogue on screen untouched. A document that crosses
// one of the reader's ceilings (limits, and the catalogue store's memory
// ceiling) is refused with a message that names the ceiling, however small
// the file: its memory stays bounded.
class LoadXMLOp : public AsyncOperation {
 public:
  // target and texts are borrowed; both are emptied when the file opens.
  LoadXMLOp(const FXString& fname, CustomFXTreeList* target, BrandingTexts* texts,
            const ReadLimits& limits = ReadLimits());
  ~LoadXMLOp() override;

  // False with string 83 when the file cannot be opened, with string 84
  // when it is not a readable catalogue, with string 230 when the catalogue
  // does not fit into its memory (the store's ceiling or the system's), 231 when a markup unit
  // or a branding text is too long, 232 when it nests too deep and 233 when
  // the decompressed document is too large.
  bool run() override;
  const char* get_name() override;

 private:
  FXString fname;
  CustomFXTreeList* target;
  BrandingTexts* texts;
  ReadLimits limits;
};

#endif
