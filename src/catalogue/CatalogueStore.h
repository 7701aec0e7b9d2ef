#ifndef VANTIS_CATALOGUE_STORE_H
#define VANTIS_CATALOGUE_STORE_H

#include <cstddef>
#include <functional>
#include <new>
#include <utility>
#include <vector>

#include "catalogue/records.h"

// Bump allocator for one catalogue: its tree items, records and texts. A
// catalogue of a million entries would otherwise pay a heap header and
// rounding for each of three million small blocks. Nothing is released one by
// one: the whole store is released when its catalogue is dropped, after the
// tree items that point into it are gone.
//
// All stores of the process together stay under one ceiling, half of the
// physical memory by default: a store that would cross it throws
// std::bad_alloc, which the reader and the scanner turn into a clear error
// long before the system would kill the process. (The system hands out
// memory it does not have; the mapping itself rarely fails.) The count is
// shared by the threads that fill stores.
class CatalogueStore {
 public:
  CatalogueStore() = default;
  ~CatalogueStore();
  CatalogueStore(const CatalogueStore&) = delete;
  CatalogueStore& operator=(const CatalogueStore&) = delete;

  void* allocate(size_t size, size_t align);

  template <class T, class... Args>
  T* make(Args&&... args) {
    return new (allocate(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
  }

  // A copy of n bytes (plus a terminating zero) held by the store. The
  // length is kept in the int before the bytes, the way the toolkit's
  // strings keep theirs, so a tree item can show the text as its label
  // without a copy of its own (CustomFXTreeItem::lend_label).
  char* copy(const char* bytes, size_t n);
  // Records a new length for a text of the store whose bytes were rewritten
  // in place (shortened, never lengthened).
  static void set_length(vn_text& text, size_t n);
  vn_text text(const char* bytes, size_t n) { return vn_text(copy(bytes, n)); }
  // A plain copy of n bytes, without length or terminator.
  const unsigned char* copy_bytes(const unsigned char* bytes, size_t n);
  vn_text text(const char* s);
  vn_text text(const FXString& s) { return text(s.text(), static_cast<size_t>(s.length())); }

  // Hands every block to other and takes other's, so a catalogue built in a
  // staging store can become the visible one.
  void swap(CatalogueStore& other) noexcept;
  // Releases every block; all pointers into the store become invalid.
  void clear();

  size_t bytes_reserved() const { return reserved; }

  // Blocks are mapped this large (larger for a larger request).
  static const size_t BLOCK_SIZE = size_t(1) << 20;
  // Where allocate() looks first for a new block while a catalogue grows
  // fast (StoreGrowth): a block of BLOCK_SIZE bytes, counted against the
  // ceiling and touched ahead of need on another thread, or null when none
  // is ready. Empty for none.
  void set_block_supply(std::function<char*()> supply) { this->supply = std::move(supply); }
  // A block of BLOCK_SIZE bytes counted against the ceiling, each of its
  // pages touched by the calling thread; null at the ceiling or when the
  // system has no memory. The other gives one back that no store took.
  static char* map_touched_block();
  static void unmap_unused_block(char* block);

  // What all stores hold together, and the ceiling on it.
  static size_t total_reserved();
  static size_t ceiling();
  // Sets the ceiling (0 puts the default back); for tests.
  static void set_ceiling(size_t bytes);

 private:
  struct Block {
    char* start;
    size_t size;
  };
  std::vector<Block> blocks;
  char* next = nullptr;
  size_t left = 0;
  size_t reserved = 0;
  std::function<char*()> supply;
};

#endif
