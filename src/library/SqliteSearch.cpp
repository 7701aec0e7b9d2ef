/*
 * Searches one catalogue at a time for the entries the query's matcher accepts and hands each one
 * to the hits. When the pattern has required literals, their trigram lists narrow the search to
 * candidate entry numbers, covering names and, when the matcher looks at comments, comments too.
 * Only those entries are decoded from their blocks and matched. Without such literals, every block
 * is decoded and matched on worker threads through ParallelPass. Both ways stop on the stop flag
 * or when the hits want no more.
 */
#include "library/SqliteSearch.h"

#include <algorithm>
#include <thread>
#include <utility>

#include "library/BlockReader.h"
#include "library/LibraryCatalogue.h"
#include "library/ParallelPass.h"
#include "library/SqliteDb.h"
#include "library/TrigramPostings.h"
#include "library/pattern_literals.h"

namespace {

// Entries between two looks at the stop flag.
const size_t CHECK_EVERY = 4096;

// A list longer than this many times the entries left is not worth reading:
// matching those few costs less.
const size_t LIST_WORTH = 256;

// A pass hands blocks to its workers in chunks of this many (about 250 kB),
// at most this many chunks ahead of the one it hands on.
const size_t BLOCKS_PER_CHUNK = 64;
const size_t CHUNKS_AHEAD = 8;

}  // namespace

SqliteSearch::SqliteSearch(SqliteDb& db_, const LibraryQuery& query_, LibraryHits& hits_)
    : db(db_),
      query(query_),
      hits(hits_),
      paths([this](uint32_t dir, DirectoryPaths::Facts& facts) {
        // Reads directory dir of the catalogue being searched from the dirs table, since base is
        // read at each call; returns false when there is no such row.
        dir_at.bind(1, base | dir);
        const bool found = dir_at.step();
        if (found) {
          facts.parent = static_cast<uint32_t>(dir_at.integer(0));
          facts.name = dir_at.text(1);
          facts.path = dir_at.text(2);
        }
        dir_at.reset();
        return found;
      }),
      gram_count(db_, "SELECT count FROM grams WHERE key = ?"),
      gram_postings(db_, "SELECT postings FROM grams WHERE key = ?"),
      block_at(db_, "SELECT key, entries FROM blocks WHERE key BETWEEN ? AND ? ORDER BY key DESC LIMIT 1"),
      blocks_all(db_, "SELECT key, entries FROM blocks WHERE key BETWEEN ? AND ? ORDER BY key"),
      dir_at(db_, "SELECT parent, name, path FROM dirs WHERE key = ?") {
  const EntryMatcher& m = *query.matcher;
  if (m.any_name()) return;
  for (const std::string& g : literal_trigrams(required_literals(m.expression().text()))) {
    const uint32_t key = trigram_key(reinterpret_cast<const unsigned char*>(g.data()));
    name_grams.push_back(key);
    // The same trigram with COMMENT_GRAM set is the key of its list over comments.
    comment_grams.push_back(key | COMMENT_GRAM);
  }
  use_index = !name_grams.empty();
  // A pass matches on every core but one's share: the reading thread does
  // little besides.
  workers = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
  if (!m.criteria().comment_matches) comment_grams.clear();
}

bool SqliteSearch::stopped() const { return query.stop && query.stop->load(std::memory_order_relaxed); }

bool SqliteSearch::catalogue(const LibraryCatalogue& c) {
  if (stopped()) return false;
  current = &c;
  base = c.id << 32;
  paths.clear();
  hit = LibraryHit();
  hit.catalogue = &c;
  if (!use_index) return full_pass();

  // The candidates are entries whose names hold every trigram, joined with entries whose comments
  // do; set_union needs both lists in ascending order and keeps that order.
  candidates(name_grams, found);
  if (!comment_grams.empty()) {
    candidates(comment_grams, by_comment);
    both.clear();
    std::set_union(found.begin(), found.end(), by_comment.begin(), by_comment.end(), std::back_inserter(both));
    found.swap(both);
  }
  return verify(found);
}

// Intersects the lists for keys into out, reading the shortest list first, and returns false when
// out ends empty. A key with no list means no entry holds that trigram, so out stays empty.
bool SqliteSearch::candidates(const std::vector<uint32_t>& keys, std::vector<uint32_t>& out) {
  out.clear();
  std::vector<std::pair<int64_t, uint32_t>> counted;
  for (uint32_t key : keys) {
    gram_count.bind(1, base | key);
    const bool there = gram_count.step();
    const int64_t count = there ? gram_count.integer(0) : 0;
    gram_count.reset();
    if (!there) return false;
    counted.emplace_back(count, key);
  }
  std::sort(counted.begin(), counted.end());
  bool first = true;
  for (const auto& c : counted) {
    // With 10 candidates left, a list of more than 2560 entries is not read; out may then keep
    // entries that lack that trigram, and the matcher sorts them out in verify.
    if (!first && (out.empty() || static_cast<uint64_t>(c.first) > out.size() * LIST_WORTH)) break;
    gram_postings.bind(1, base | c.second);
    size_t n = 0;
    const bool there = gram_postings.step();
    const char* bytes = there ? gram_postings.bytes(0, n) : "";
    const bool decoded = there && decode_postings(bytes, n, first ? out : list);
    gram_postings.reset();
    // A list that is missing or fails to decode marks the library damaged.
    if (!decoded) db.fail(SQLITE_CORRUPT);
    if (!first) {
      intersect_postings(out, list, scratch);
      out.swap(scratch);
    }
    first = false;
  }
  return !out.empty();
}

bool SqliteSearch::verify(const std::vector<uint32_t>& numbers) {
  bool have = false;
  BlockReader reader(nullptr, 0, 0);
  DecodedEntry e;
  // Decodes on from where the reader is to entry n; false when the block
  // ends first. Directories met on the way tell their paths.
  auto reach = [&](uint32_t n) {
    while (reader.next(e)) {
      if (e.own_dir && !paths.learn(e.own_dir, e.dir, e.name, e.name_len)) db.fail(SQLITE_CORRUPT);
      if (e.number == n) return true;
    }
    return false;
  };
  for (uint32_t n : numbers) {
    if (++since_check % CHECK_EVERY == 0 && stopped()) return false;
    // A number behind the reader or in another block makes reach run off the end of the block, so
    // the block is then looked up again.
    bool got = have && reach(n);
    if (!got) {
      // The block that holds n is the last one to begin at or before it.
      block_at.bind(1, base).bind(2, base | n);
      have = block_at.step();
      if (have) {
        size_t size = 0;
        const char* bytes = block_at.bytes(1, size);
        // The bytes are copied because SQLite's column pointer lasts only until the statement is
        // reset, and the entries point into block.
        block.assign(bytes, size);
        reader = BlockReader(block.data(), block.size(), static_cast<uint32_t>(block_at.integer(0) & 0xFFFFFFFF));
      }
      block_at.reset();
      got = have && reach(n);
      if (!got) db.fail(SQLITE_CORRUPT);
    }
    if (!consider(e)) return false;
  }
  return true;
}

// Reads the catalogue's blocks in key order, has the workers match them, and hands on the matches
// in that same order.
bool SqliteSearch::full_pass() {
  ParallelPass pass(*query.matcher, workers);
  blocks_all.bind(1, base).bind(2, base | 0xFFFFFFFFll);
  bool more = true;
  bool going = true;
  while (going) {
    // Blocks are read a few chunks ahead of the one handed on.
    while (more && pass.pending() < CHUNKS_AHEAD) {
      std::unique_ptr<ParallelPass::Chunk> chunk(new ParallelPass::Chunk);
      while (chunk->blocks.size() < BLOCKS_PER_CHUNK && (more = blocks_all.step())) {
        size_t size = 0;
        const char* bytes = blocks_all.bytes(1, size);
        chunk->blocks.emplace_back(static_cast<uint32_t>(blocks_all.integer(0) & 0xFFFFFFFF), std::string(bytes, size));
      }
      // No chunk is submitted empty. Once more is false and nothing is pending, take returns null
      // and the pass ends as a finished one.
      if (!chunk->blocks.empty()) pass.submit(std::move(chunk));
    }
    std::unique_ptr<ParallelPass::Chunk> done = pass.take();
    if (!done) break;
    bool damaged = done->damaged;
    // A chunk's directories are learned before its matches are handed on, so the paths of those
    // matches can be found.
    for (const DecodedEntry& d : done->dirs) damaged = damaged || !paths.learn(d.own_dir, d.dir, d.name, d.name_len);
    if (damaged) {
      blocks_all.reset();
      db.fail(SQLITE_CORRUPT);
    }
    for (const DecodedEntry& e : done->matches)
      if (!(going = hand_on(e))) break;
    if (stopped()) going = false;
  }
  blocks_all.reset();
  return going;
}

bool SqliteSearch::consider(const DecodedEntry& e) {
  EntryFacts facts;
  facts.is_dir = e.is_dir();
  facts.name = e.name;
  facts.name_len = e.name_len;
  facts.comment = e.comment;
  facts.comment_len = e.comment_len;
  facts.size = e.size;
  facts.mtime = e.mtime;
  facts.marked = e.flags & IndexedEntry::MARK_FULL;
  // An entry the matcher rejects lets the search go on; after a match, the search goes on only if
  // the hits accept it.
  return !query.matcher->matches(facts) || hand_on(e);
}

bool SqliteSearch::hand_on(const DecodedEntry& e) {
  hit.entry = e.number;
  hit.is_dir = e.is_dir();
  hit.mark = e.mark();
  hit.size = e.size;
  hit.mtime = e.mtime;
  hit.ctime = e.ctime;
  hit.atime = e.atime;
  hit.dir_path = paths.path(e.dir);
  if (!hit.dir_path) db.fail(SQLITE_CORRUPT);
  hit.name = e.name;
  hit.name_len = e.name_len;
  hit.comment = e.comment;
  hit.comment_len = e.comment_len;
  return hits.found(hit);
}
