#ifndef VANTIS_LIBRARY_SQLITE_SEARCH_H
#define VANTIS_LIBRARY_SQLITE_SEARCH_H

// One search of the SQLite library, catalogue by catalogue.
//
// When the pattern proves pieces of three bytes or more that every match
// holds (pattern_literals.h), the trigram lists of those pieces give the few
// entries that can match, rarest list first; only those entries' blocks are
// read and matched. Otherwise (no pattern, short pieces, a pattern of
// doubtful structure) every block of the catalogue is read in one pass,
// matched on worker threads (ParallelPass). In either case each entry found
// is tested by the same EntryMatcher as a search over a loaded catalogue, so
// both find the same entries.

#include <string>
#include <vector>

#include "library/DirectoryPaths.h"
#include "library/LibraryHit.h"
#include "library/LibraryQuery.h"
#include "library/SqliteStatement.h"

class BlockReader;
struct DecodedEntry;
struct LibraryCatalogue;
class SqliteDb;

class SqliteSearch {
 public:
  SqliteSearch(SqliteDb& db, const LibraryQuery& query, LibraryHits& hits);

  // Searches one catalogue; false when the receiver or the stop flag ended
  // the search.
  bool catalogue(const LibraryCatalogue& c);

 private:
  // The entries whose name (or comment, with flag COMMENT_GRAM) holds every
  // trigram; false when some trigram is in none.
  bool candidates(const std::vector<uint32_t>& keys, std::vector<uint32_t>& out);
  bool verify(const std::vector<uint32_t>& numbers);
  bool full_pass();
  // Tests one entry and hands it on when it matches; false to stop.
  bool consider(const DecodedEntry& e);
  // Hands on an entry that matches; false to stop.
  bool hand_on(const DecodedEntry& e);
  bool stopped() const;

  SqliteDb& db;
  const LibraryQuery& query;
  LibraryHits& hits;
  std::vector<uint32_t> name_grams, comment_grams;
  bool use_index = false;
  unsigned workers = 1;

  const LibraryCatalogue* current = nullptr;
  int64_t base = 0;
  DirectoryPaths paths;
  SqliteStatement gram_count, gram_postings, block_at, blocks_all, dir_at;
  std::vector<uint32_t> list, found, by_comment, both, scratch;
  std::string block;
  LibraryHit hit;
  size_t since_check = 0;
};

#endif
