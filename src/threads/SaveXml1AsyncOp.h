#ifndef VANTIS_SAVE_XML_1_ASYNC_OP_H
#define VANTIS_SAVE_XML_1_ASYNC_OP_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "threads/SaveXmlAbstractOp.h"

class CustomFXTreeList;
class CustomFXTreeItem;

// Writes the catalogue's entries, depth-first in tree order. The tags are
// gathered into a buffer and handed to the compressor in large pieces: a
// call per tag costs more than the formatting of the whole catalogue.
// Progress: the entries handed to the compressor against every item of the
// tree, published at each hand-over, so counting costs nothing per entry.
class SaveXml1AsyncOp : public SaveXmlAbstractOp {
 public:
  // Tags are handed to the compressor once this many bytes are pending.
  static const size_t BATCH_BYTES = 64 * 1024;

  SaveXml1AsyncOp(ParallelGzipWriter* out, CustomFXTreeList* tree);

  bool run() override;
  const char* get_name() override;

  // Writes item and each of its following siblings with their subtrees;
  // depth is item's level (0 at the top). Items without a directory or file
  // record are left out with everything below them. A file named
  // "vantis-fail" (ASCII case ignored) fails the job with last_error set,
  // and so does a tag the loader would refuse as too long (unit_fits).
  // The walk follows the items' links instead of recursing, so the nesting
  // depth costs no stack.
  bool serialize(CustomFXTreeItem* item, int depth);

 private:
  // Hands the pending tags to the compressor; false (logged) on a write error.
  bool flush();

  ParallelGzipWriter* out;
  CustomFXTreeList* tree;
  std::string pending;
  // Entries gathered so far, pending ones included.
  uint64_t entries_written = 0;
};

#endif
