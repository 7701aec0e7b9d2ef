#ifndef VANTIS_READ_CATALOGUE_H
#define VANTIS_READ_CATALOGUE_H

// Reading a catalogue file into any entry sink, without windows: the
// viewer's load builds its tree this way, and so do the tools that only
// need the entries (the library's indexer, comparisons).

#include "branding.h"
#include "catalogue/EntrySink.h"
#include "catalogue/MarkupGuard.h"
#include "fox_string.h"

class JobProgress;

enum class ReadFailure {
  none,
  // The file cannot be opened (or is a directory).
  cannot_open,
  // Not a readable catalogue: not XML, not well-formed, truncated, a
  // damaged compressed stream, or no catalogue in the document.
  damaged,
  // The catalogue's stores reached their ceiling, or the system's memory ran out.
  out_of_memory,
  // A markup unit or a gathered text is longer than limits.max_unit.
  unit_too_long,
  // Elements nest deeper than limits.max_depth.
  too_deep,
  // The decompressed document is larger than limits.max_document.
  too_large,
};

// Reads the catalogue file at path (gzip-compressed or plain) on the calling
// thread, with one helper thread that decompresses. texts are reset when the
// file opens; the entries go to sink as the reader hands them on, names,
// comments and the seven texts still in their Base64 form. progress, when
// given, follows the compressed bytes consumed. On a failure the sink has
// received what was read before it.
//
// A regular file is first read the fast way: unpacked by ISA-L
// (IsalInflater) and parsed by WriterFormReader, which take only files
// that zlib and the general parser would read without error, and read
// them the same. When either declines, part-way or at the end, the sink is
// restarted (EntrySink::restart()), the texts are reset, and the file is
// read again as read_catalogue_generally() reads it, which decides.
// When the file cannot be opened, *os_error (if given) receives the system
// error number that says why.
ReadFailure read_catalogue_file(const char* path, EntrySink& sink, BrandingTexts& texts,
                                const ReadLimits& limits = ReadLimits(), JobProgress* progress = nullptr,
                                int* os_error = nullptr);

// The reader of record: zlib's gzip reader and Mini-XML (CatalogueReader)
// with the MarkupGuard's ceilings, for every file. read_catalogue_file()
// gives the same result; this is for the checks that it does.
ReadFailure read_catalogue_generally(const char* path, EntrySink& sink, BrandingTexts& texts,
                                     const ReadLimits& limits = ReadLimits(), JobProgress* progress = nullptr);

// The user's message for a failure: string 83, 84, or 230 to 233 with the
// ceiling in it. Empty for none.
FXString read_failure_message(ReadFailure failure, const ReadLimits& limits = ReadLimits());

// The message for a failure to read the file at path, with the path and the
// reason on a line below it when there is one to tell: the system's reason
// (os_error) for a file that cannot be opened, string 393 for one that is
// not a catalogue. Empty for none.
FXString read_failure_report(ReadFailure failure, const FXString& path, int os_error,
                             const ReadLimits& limits = ReadLimits());

#endif
