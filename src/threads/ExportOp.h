#ifndef VANTIS_EXPORT_OP_H
#define VANTIS_EXPORT_OP_H

#include <fx.h>

#include "async/AsyncOperation.h"
#include "branding.h"
#include "exchange/catalogue_export.h"

class CustomFXTreeList;

// The job of an export: writes the catalogue on screen to a file in one of
// the formats of other programs (export_catalogue_file), replacing the
// file only when complete. It reads the tree while the progress window
// keeps the user from changing it.
class ExportOp : public AsyncOperation {
 public:
  // tree is borrowed; texts are copied.
  ExportOp(CustomFXTreeList* tree, const BrandingTexts& texts, ExportFormat format, const FXString& path);

  // False with string 55 when the file cannot be written.
  bool run() override;
  const char* get_name() override;

 private:
  CustomFXTreeList* tree;
  BrandingTexts texts;
  ExportFormat format;
  FXString path;
};

#endif
