#ifndef VANTIS_BENCH_CATALOGUE_H
#define VANTIS_BENCH_CATALOGUE_H

// The benchmarks' generated catalogue: a realistic tree (about 10 files per
// directory, up to 9 levels, 15 % non-ASCII names, some comments and marks)
// from a fixed seed, written in the viewer's exact save format.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "branding.h"

// One entry of the document in document order: a directory's start, a
// file, or a directory's end.
struct Event {
  enum Kind : uint8_t { OPEN, FILE_ENTRY, CLOSE } kind;
  bool checked;
  uint32_t name;     // offset in the text arena
  uint32_t comment;  // offset in the text arena; 0 = none
  uint64_t size;
  int32_t atime, mtime, ctime;
};

struct Catalogue {
  std::vector<Event> events;
  std::string arena{'\0'};  // zero-terminated texts; offset 0 is the empty text
  size_t dirs = 0;
  size_t files = 0;
};

// A directory tree of exactly n entries under one top-level directory.
// Directory sizes are the totals of their files. Each seed gives a different
// tree (the library's benchmark makes ten different catalogues so); seed 0
// is the catalogue every other benchmark measures.
// How a generated catalogue looks: the defaults make the million-entry one.
struct Shape {
  // Names with Lithuanian, Polish, Russian or German letters.
  double foreign = 0.15;
  // Entries with a comment, and its length.
  double commented = 0.01;
  size_t comment_least = 10;
  size_t comment_spread = 50;
};

Catalogue generate(size_t n, const Shape& shape = Shape(), uint64_t seed = 0);

// The owner and branding texts of the generated catalogue.
BrandingTexts bench_texts();

// Writes the XML to xml_path and its gzip -9 form, as the viewer writes it, to gz_path.
bool write_catalogue(const Catalogue& c, const BrandingTexts& texts, const std::string& xml_path,
                     const std::string& gz_path);

#endif
