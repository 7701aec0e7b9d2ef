#ifndef VANTIS_LOAD_XML_DECODE_OP_H
#define VANTIS_LOAD_XML_DECODE_OP_H

#include "async/AsyncOperation.h"
#include "branding.h"

class CustomFXTreeList;

// The second job of a load: turns the Base64 branding texts, names and
// comments that LoadXMLOp left in target and texts into clear text, in
// place, and labels every item. Runs once per parse: decoding clear text
// again would turn it into other text.
class LoadXMLDecodeOp : public AsyncOperation {
 public:
  // target and texts are borrowed.
  LoadXMLDecodeOp(CustomFXTreeList* target, BrandingTexts* texts);
  ~LoadXMLDecodeOp() override;

  // decode_static(), then decode_tree(); always true.
  bool run() override;
  const char* get_name() override;

  // The seven branding texts, and "\n" written as backslash and n in the
  // welcome message becomes a line feed.
  void decode_static();
  // Every entry's name, comment and label, depth-first. With the log off,
  // where the order of the entries shows nowhere, the tree's branches are
  // shared out between this thread and a helper, which it joins.
  void decode_tree();

 private:
  CustomFXTreeList* target;
  BrandingTexts* texts;
};

#endif
