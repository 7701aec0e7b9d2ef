#ifndef VANTIS_SAVE_XML_ABSTRACT_OP_H
#define VANTIS_SAVE_XML_ABSTRACT_OP_H

#include <fx.h>

#include <cstddef>

#include "async/AsyncOperation.h"

class ParallelGzipWriter;

// Base of the three jobs that write a catalogue file into one gzip stream
// (a ParallelGzipWriter), which they borrow: the code that queues them
// opens and closes it.
class SaveXmlAbstractOp : public AsyncOperation {
 public:
  // Writes texts in order until a null entry or one equal to "*done*"
  // (ignoring ASCII case); empty entries are skipped. False as soon as a
  // write falls short.
  static bool save_fxstring_array(ParallelGzipWriter* out, const char* const* texts);
  // The Base64 text of text after convert_local_to_utf8; empty for an empty text.
  static FXString name_encode(const FXString& text);
  // Writes all n bytes; false when the stream has failed.
  static bool write_bytes(ParallelGzipWriter* out, const char* bytes, size_t n);

 protected:
  // A file is written only when it loads again: a markup unit or a text
  // longer than the reader's ceiling (a comment of some twelve megabytes
  // pasted into the editor) fails the job with string 234 instead, and the
  // file being replaced stays as it was.
  bool unit_fits(size_t bytes);
};

#endif
