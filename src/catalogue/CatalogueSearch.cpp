#include "catalogue/CatalogueSearch.h"

#include "vantis.h"
#include "widgets/CustomFXTreeItem.h"

namespace {
FXString folded(const char* text, bool match_case) {
  FXString s(text);
  if (!match_case)
    for (FXint i = 0; i < s.length(); ++i)
      if (s[i] >= 'A' && s[i] <= 'Z') s[i] = static_cast<char>(s[i] - 'A' + 'a');
  return s;
}
}  // namespace

bool CatalogueSearch::prepare(const SearchCriteria& criteria) {
  c = criteria;
  return matcher.compile(folded(c.pattern.text(), c.match_case), c.type) || c.pattern.empty();
}

void CatalogueSearch::start(CustomFXTreeItem* first) {
  next = first;
  count = 0;
}

bool CatalogueSearch::step(size_t budget, std::vector<CustomFXTreeItem*>& out) {
  for (; next && budget > 0; --budget) {
    ++count;
    if (matches(*next)) out.push_back(next);
    FXTreeItem* n = next;
    if (n->getFirst()) {
      n = n->getFirst();
    } else {
      while (n && !n->getNext()) n = n->getParent();
      if (n) n = n->getNext();
    }
    next = static_cast<CustomFXTreeItem*>(n);
  }
  return done();
}

bool CatalogueSearch::run(CustomFXTreeItem* first, std::vector<CustomFXTreeItem*>& out,
                          const std::atomic<bool>* stop) {
  start(first);
  while (!step(1000, out))
    if (stop && *stop) return false;
  return true;
}

bool CatalogueSearch::matches(const CustomFXTreeItem& item) const {
  void* data = item.getData();
  vn_file* f = as_file(data);
  vn_dir* d = as_dir(data);
  if (!f && !d) return false;
  if (c.kind == SearchCriteria::Kind::FILES && !f) return false;
  if (c.kind == SearchCriteria::Kind::DIRECTORIES && !d) return false;
  FXulong size = f ? f->size : d->size;
  if (c.has_min_size && size < c.min_size) return false;
  if (c.has_max_size && size > c.max_size) return false;
  if ((c.has_newer || c.has_older) && !f) return false;
  if (c.has_newer && f->utc_mtime < c.newer) return false;
  if (c.has_older && f->utc_mtime >= c.older) return false;
  if (c.only_marked && !(f && f->checked)) return false;
  const vn_text& name = f ? f->name : d->name;
  const vn_text& comment = f ? f->comment : d->comment;
  if (c.only_commented && comment.empty()) return false;
  if (c.pattern.empty()) return true;
  return matcher.matches(folded(name.text(), c.match_case).text()) ||
         (c.comment_matches && matcher.matches(folded(comment.text(), c.match_case).text()));
}
