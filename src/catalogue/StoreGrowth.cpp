/*
 * A helper thread maps and touches blocks ahead of the store, which takes them through the supply
 * installed here. lock guards ready, taken and stopping, and changed wakes the helper after a take
 * or a stop.
 */
#include "catalogue/StoreGrowth.h"

#include <system_error>

#include "catalogue/CatalogueStore.h"
#include "debug.h"

namespace {
// Ready blocks: one at first, one more for every two taken, at most this
// many, so that a small catalogue costs next to nothing.
const size_t MOST_AHEAD = 4;
}  // namespace

StoreGrowth::StoreGrowth(CatalogueStore& store) : store(store) {
  try {
    helper = std::thread(&StoreGrowth::run, this);
  } catch (const std::system_error& e) {
    DBG_LOG("no thread to prepare the catalogue's memory: %s", e.what());
    return;
  }
  store.set_block_supply([this] { return take(); });
}

StoreGrowth::~StoreGrowth() {
  store.set_block_supply(nullptr);
  {
    std::lock_guard<std::mutex> guard(lock);
    stopping = true;
  }
  changed.notify_all();
  if (helper.joinable()) helper.join();
  for (char* block : ready) CatalogueStore::unmap_unused_block(block);
}

char* StoreGrowth::take() {
  std::lock_guard<std::mutex> guard(lock);
  if (ready.empty()) return nullptr;
  char* block = ready.front();
  ready.pop_front();
  ++taken;
  changed.notify_all();
  return block;
}

void StoreGrowth::run() {
  for (;;) {
    {
      std::unique_lock<std::mutex> guard(lock);
      changed.wait(guard, [this] {
        // With 0 taken, 1 block is kept ready; with 2 taken, 2 are; with 6 or more taken, 4 are.
        const size_t ahead = 1 + taken / 2;
        return stopping || ready.size() < (ahead < MOST_AHEAD ? ahead : MOST_AHEAD);
      });
      if (stopping) return;
    }
    // The block is mapped outside the lock so take() is not held up. A null block ends the helper
    // for good.
    char* block = CatalogueStore::map_touched_block();
    if (!block) return;
    std::lock_guard<std::mutex> guard(lock);
    ready.push_back(block);
  }
}
