#ifndef VANTIS_BENCH_GENERATED_CATALOGUE_H
#define VANTIS_BENCH_GENERATED_CATALOGUE_H

// The benchmarks' catalogue: exactly N entries under one top-level
// directory, about 10 files per directory (0 to 20), up to 9 levels, names
// mostly 6 to 20 bytes with 15 % holding non-ASCII letters, file sizes from
// bytes to gigabytes (median about 7 kB), times from 2003 to 2013, comments
// on 1 % of the entries and some marks; directory sizes are the totals of
// their files. The same N gives the same catalogue on every machine.

#include <cstddef>
#include <string>

struct GeneratedCounts {
  size_t dirs = 0;
  size_t files = 0;
};

// Generates n entries and writes the document, as the viewer saves it, as
// XML to xml_path and gzip -9 compressed to gz_path. False when a file
// cannot be written.
bool write_generated_catalogue(size_t n, const std::string& xml_path, const std::string& gz_path,
                               GeneratedCounts& counts);

// The same for a catalogue with no entries and no texts.
bool write_empty_catalogue(const std::string& xml_path, const std::string& gz_path);

#endif
