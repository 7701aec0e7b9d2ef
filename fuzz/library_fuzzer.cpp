// Arbitrary bytes where the library reads outside data: the first byte
// chooses what the rest is.
//   0  a whole library file: opened, listed and searched, with a pattern the
//      index answers and one that reads every block;
//   1  one block of entries, decoded to its end;
//   2  one trigram list, decoded.
// Every input must be read or refused with a LibraryError (or as a damaged
// block or list); a crash, a hang, a leak or undefined behaviour is a
// finding.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "catalogue/EntryMatcher.h"
#include "debug.h"
#include "library/BlockReader.h"
#include "library/Library.h"
#include "library/LibraryError.h"
#include "library/TrigramPostings.h"

namespace {

std::string folder;

class Count : public LibraryHits {
 public:
  bool found(const LibraryHit& hit) override {
    // The path is put together as a result needs it.
    return hit.path().size() < (1u << 30);
  }
};

void search(Library& library, const char* pattern) {
  SearchCriteria c;
  c.pattern = pattern;
  c.kind = SearchCriteria::Kind::BOTH;
  c.comment_matches = true;
  EntryMatcher m;
  if (!m.prepare(c)) std::abort();
  LibraryQuery q;
  q.matcher = &m;
  Count count;
  library.search(q, count);
}

void library_file(const uint8_t* data, size_t size) {
  const std::string file = folder + "/library.sqlite3";
  for (const char* suffix : {"", "-wal", "-shm"}) unlink((file + suffix).c_str());
  FILE* f = std::fopen(file.c_str(), "wb");
  if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) std::abort();
  try {
    Library library(file);
    library.catalogues();
    search(library, "*img_44*");
    search(library, "*a?b*");
  } catch (const LibraryError& e) {
    if (!*e.what()) std::abort();
  }
}

void block(const uint8_t* data, size_t size) {
  BlockReader reader(reinterpret_cast<const char*>(data), size, 7);
  DecodedEntry e;
  size_t bytes = 0;
  while (reader.next(e)) bytes += e.name_len + e.comment_len;
  if (bytes > size) std::abort();
}

void postings(const uint8_t* data, size_t size) {
  std::vector<uint32_t> numbers;
  if (decode_postings(reinterpret_cast<const char*>(data), size, numbers))
    for (size_t i = 1; i < numbers.size(); ++i)
      if (numbers[i] <= numbers[i - 1]) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  log_set_enabled(false);
  char name[] = "/tmp/vantis-library-fuzz-XXXXXX";
  if (!mkdtemp(name)) std::abort();
  folder = name;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  switch (data[0] % 3) {
    case 0: library_file(data + 1, size - 1); break;
    case 1: block(data + 1, size - 1); break;
    case 2: postings(data + 1, size - 1); break;
  }
  return 0;
}
