#include "catalogue/CatalogueStore.h"

#include <atomic>
#include <climits>
#include <cstdint>
#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

namespace {
const size_t PAGE = 4096;

std::atomic<size_t> all_reserved{0};
std::atomic<size_t> chosen_ceiling{0};

size_t default_ceiling() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || page <= 0) return SIZE_MAX;
  return static_cast<size_t>(pages) / 2 * static_cast<size_t>(page);
}

// Counts size against the ceiling, or leaves the count alone and says no.
bool take(size_t size) {
  const size_t limit = CatalogueStore::ceiling();
  size_t now = all_reserved.load(std::memory_order_relaxed);
  do {
    if (size > limit || now > limit - size) return false;
  } while (!all_reserved.compare_exchange_weak(now, now + size, std::memory_order_relaxed));
  return true;
}

// Blocks are mapped directly so that clearing a store gives the memory back
// to the system at once, whatever the heap's trimming policy. Each block is
// faulted in as a whole when mapped: a page fault per 4 KB touched cost a
// tenth of the time of loading a large catalogue.
char* map_block(size_t size) {
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  return static_cast<char*>(p);
}
}  // namespace

CatalogueStore::~CatalogueStore() { clear(); }

char* CatalogueStore::map_touched_block() {
  if (!take(BLOCK_SIZE)) return nullptr;
  void* p = mmap(nullptr, BLOCK_SIZE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) {
    all_reserved.fetch_sub(BLOCK_SIZE, std::memory_order_relaxed);
    return nullptr;
  }
  // Written, not only mapped: some virtual machines charge the first write
  // of a page to the thread that makes it, even after the kernel filled it.
  volatile char* bytes = static_cast<char*>(p);
  for (size_t at = 0; at < BLOCK_SIZE; at += PAGE) bytes[at] = 0;
  return static_cast<char*>(p);
}

void CatalogueStore::unmap_unused_block(char* block) {
  munmap(block, BLOCK_SIZE);
  all_reserved.fetch_sub(BLOCK_SIZE, std::memory_order_relaxed);
}

void* CatalogueStore::allocate(size_t size, size_t align) {
  uintptr_t at = reinterpret_cast<uintptr_t>(next);
  size_t pad = (align - at % align) % align;
  if (!next || pad + size > left) {
    size_t want = size + align > BLOCK_SIZE ? size + align : BLOCK_SIZE;
    blocks.reserve(blocks.size() + 1);
    char* block = want == BLOCK_SIZE && supply ? supply() : nullptr;
    if (!block) {
      if (!take(want)) throw std::bad_alloc();
      try {
        block = map_block(want);
      } catch (const std::bad_alloc&) {
        all_reserved.fetch_sub(want, std::memory_order_relaxed);
        throw;
      }
    }
    blocks.push_back({block, want});
    reserved += want;
    next = block;
    left = want;
    at = reinterpret_cast<uintptr_t>(next);
    pad = (align - at % align) % align;
  }
  char* out = next + pad;
  next = out + size;
  left -= pad + size;
  return out;
}

char* CatalogueStore::copy(const char* bytes, size_t n) {
  if (n > static_cast<size_t>(INT_MAX) - sizeof(FXint)) throw std::bad_alloc();
  char* block = static_cast<char*>(allocate(sizeof(FXint) + n + 1, alignof(FXint)));
  const FXint len = static_cast<FXint>(n);
  std::memcpy(block, &len, sizeof len);
  char* out = block + sizeof(FXint);
  if (n) std::memcpy(out, bytes, n);
  out[n] = '\0';
  return out;
}

const unsigned char* CatalogueStore::copy_bytes(const unsigned char* bytes, size_t n) {
  unsigned char* out = static_cast<unsigned char*>(allocate(n, 1));
  std::memcpy(out, bytes, n);
  return out;
}

void CatalogueStore::set_length(vn_text& text, size_t n) {
  char* bytes = const_cast<char*>(text.text());
  const FXint len = static_cast<FXint>(n);
  std::memcpy(bytes - sizeof(FXint), &len, sizeof len);
  bytes[n] = '\0';
}

vn_text CatalogueStore::text(const char* s) { return s ? text(s, std::strlen(s)) : vn_text(); }

void CatalogueStore::swap(CatalogueStore& other) noexcept {
  blocks.swap(other.blocks);
  std::swap(next, other.next);
  std::swap(left, other.left);
  std::swap(reserved, other.reserved);
}

size_t CatalogueStore::total_reserved() { return all_reserved.load(std::memory_order_relaxed); }

size_t CatalogueStore::ceiling() {
  static const size_t by_default = default_ceiling();
  const size_t chosen = chosen_ceiling.load(std::memory_order_relaxed);
  return chosen ? chosen : by_default;
}

void CatalogueStore::set_ceiling(size_t bytes) { chosen_ceiling.store(bytes, std::memory_order_relaxed); }

void CatalogueStore::clear() {
  all_reserved.fetch_sub(reserved, std::memory_order_relaxed);
  for (const Block& b : blocks) munmap(b.start, b.size);
  blocks.clear();
  next = nullptr;
  left = 0;
  reserved = 0;
}
