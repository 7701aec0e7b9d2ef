#include "catalogue/CatalogueSearch.h"

#include "catalogue/marking.h"
#include "vantis.h"
#include "widgets/CustomFXTreeList.h"

namespace {

// Items visited between two looks at the stop flag in run(): a few
// milliseconds of work at most.
const size_t RUN_SLICE = 4096;

// The item after item in tree order when what lies below it is skipped, or
// null after the last one.
CustomFXTreeItem* next_skipping_children(CustomFXTreeItem* item) {
  while (item && !item->getNext()) item = item->getParent();
  return item ? item->getNext() : nullptr;
}

}  // namespace

bool CatalogueSearch::prepare(const SearchCriteria& criteria) { return matcher.prepare(criteria); }

void CatalogueSearch::start(CustomFXTreeItem* first) {
  next = first;
  count = 0;
}

bool CatalogueSearch::step(size_t budget, std::vector<CustomFXTreeItem*>& out) {
  for (; next && budget; --budget) {
    CustomFXTreeItem* item = next;
    ++count;
    if (matches(*item)) out.push_back(item);
    // Only directories are entered, as only they are saved with their contents.
    next = as_dir(item->getData()) && item->getFirst() ? item->getFirst() : next_skipping_children(item);
  }
  return !next;
}

bool CatalogueSearch::run(CustomFXTreeItem* first, std::vector<CustomFXTreeItem*>& out,
                          const std::atomic<bool>* stop) {
  start(first);
  while (!step(RUN_SLICE, out))
    if (stop && stop->load(std::memory_order_relaxed)) return false;
  return true;
}

bool CatalogueSearch::matches(const CustomFXTreeItem& item) const {
  void* data = item.getData();
  const vn_dir* dir = as_dir(data);
  const vn_file* file = as_file(data);
  if (!dir && !file) return false;
  EntryFacts facts;
  facts.is_dir = dir != nullptr;
  const vn_text& name = dir ? dir->name : file->name;
  const vn_text& comment = dir ? dir->comment : file->comment;
  facts.name = name.text();
  facts.name_len = name.length();
  facts.comment = comment.text();
  facts.comment_len = comment.length();
  facts.size = dir ? dir->size : file->size;
  facts.mtime = file ? file->utc_mtime : 0;
  facts.marked = file ? file->checked : dir_mark_state(&item) == 2;
  return matcher.matches(facts);
}
