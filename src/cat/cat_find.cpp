/*
 * Parses find's words into a prepared CatalogueSearch, then runs it over the tree and passes what
 * it found to the ordinary listing as a filter, so find prints list's lines in list's order. The
 * filter keeps one cursor into the found items and needs them in the listing's depth-first order.
 */
#include "cat/cat_find.h"

#include <vector>

#include "cat/cat_listing.h"
#include "catalogue/CatalogueSearch.h"
#include "widgets/CustomFXTreeList.h"

namespace {

// Accepts the found entries: they come in the order the listing meets them,
// so one look at the next of them decides each line.
class FoundEntries : public CatEntryFilter {
 public:
  explicit FoundEntries(const std::vector<CustomFXTreeItem*>& found) : items(found) {}

  bool accept(const CustomFXTreeItem& item, const vn_dir*, const vn_file*) const override {
    // Only the item at the cursor is compared: for found [a, c] and a listing a, b, c, it accepts
    // a, rejects b and accepts c.
    if (next == items.size() || items[next] != &item) return false;
    ++next;
    return true;
  }

 private:
  // A reference, so found must outlive the filter; cat_write_found keeps both in the same scope.
  const std::vector<CustomFXTreeItem*>& items;
  // Mutable because accept is const but must advance the cursor.
  mutable size_t next = 0;
};

}  // namespace

CatFindParse cat_find_parse(int argc, char** argv, const char*& file, const char*& pattern, CatalogueSearch& search) {
  const char* operands[2] = {nullptr, nullptr};
  SearchCriteria criteria;
  const CatFindParse parsed = cat_parse_criteria(argc, argv, operands, 2, 1, criteria);
  // Set before the status check, so file and pattern are filled even when parsing fails.
  file = operands[0];
  pattern = operands[1];
  if (parsed != CatFindParse::OK) return parsed;
  return search.prepare(criteria) ? CatFindParse::OK : CatFindParse::BAD_PATTERN;
}

void cat_write_found(CustomFXTreeList& tree, CatalogueSearch& search, CatOutput& out) {
  std::vector<CustomFXTreeItem*> found;
  search.run(tree.getFirstItem(), found);
  const FoundEntries filter(found);
  cat_write_listing(tree, out, &filter);
}
