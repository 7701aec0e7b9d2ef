#ifndef VANTIS_COMPARE_OP_H
#define VANTIS_COMPARE_OP_H

#include <fx.h>

#include <memory>

#include "async/AsyncOperation.h"

class CatalogueDiff;
class EntryTable;

// The job of a comparison with another catalogue file: reads the file into
// a table and compares the catalogue on screen (already a table) with it,
// comments and marks included. The tables and the result are the caller's;
// nothing on screen is touched.
class CompareOp : public AsyncOperation {
 public:
  CompareOp(const FXString& path, const EntryTable& shown, EntryTable& other, std::unique_ptr<CatalogueDiff>& result);
  ~CompareOp() override;

  // False with the load's message when the file cannot be read (strings 83,
  // 84, 230 to 233).
  bool run() override;
  const char* get_name() override;

 private:
  FXString path;
  const EntryTable& shown;
  EntryTable& other;
  std::unique_ptr<CatalogueDiff>& result;
};

#endif
