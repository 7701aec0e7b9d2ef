#include "catalogue/CatalogueSearch.h"

#include "catalogue/marking.h"
#include "vantis.h"
#include "widgets/CustomFXTreeList.h"

namespace {

// Items visited between two looks at the stop flag in run(): a few
// milliseconds of work at most.
const size_t RUN_SLICE = 4096;

// The lower-case byte of each ASCII capital; every other byte maps to itself.
struct AsciiFold {
  unsigned char to[256];
  AsciiFold() {
    for (int c = 0; c < 256; ++c) to[c] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
  }
};
const AsciiFold ascii_fold;

// The Lithuanian capitals are two-byte UTF-8 sequences whose small letter
// differs only in the second byte, by one: Ą Č Ę Ė Į after 0xC4, Š Ū Ų Ž after
// 0xC5. Folding them keeps the length of a name, so "?" still stands for one
// byte in either case.
bool is_lithuanian_capital(unsigned char lead, unsigned char second) {
  if (lead == 0xC4)
    return second == 0x84 || second == 0x8C || second == 0x98 || second == 0x96 || second == 0xAE;
  if (lead == 0xC5) return second == 0xA0 || second == 0xAA || second == 0xB2 || second == 0xBD;
  return false;
}

// Appends text folded to lower case; with expression set, the character
// after a backslash is copied as it is, so that escapes such as "\D", "\W"
// and "\S" keep their meaning.
void fold_append(std::string& out, const char* text, bool expression) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  while (unsigned char c = *p) {
    if (c == '\\' && expression) {
      out.push_back('\\');
      ++p;
      // A non-ASCII byte after a backslash is a literal character: it folds below.
      if (*p && *p < 0x80) out.push_back(static_cast<char>(*p++));
      continue;
    }
    if ((c == 0xC4 || c == 0xC5) && is_lithuanian_capital(c, p[1])) {
      out.push_back(static_cast<char>(c));
      out.push_back(static_cast<char>(p[1] + 1));
      p += 2;
      continue;
    }
    out.push_back(static_cast<char>(ascii_fold.to[c]));
    ++p;
  }
}

// The item after item in tree order when what lies below it is skipped, or
// null after the last one.
CustomFXTreeItem* next_skipping_children(CustomFXTreeItem* item) {
  while (item && !item->getNext()) item = item->getParent();
  return item ? item->getNext() : nullptr;
}

}  // namespace

bool CatalogueSearch::prepare(const SearchCriteria& criteria) {
  wanted = criteria;
  any_name = criteria.pattern.empty();
  valid = true;
  if (any_name) return true;
  if (criteria.match_case) {
    valid = matcher.compile(criteria.pattern, criteria.type);
  } else {
    // The expression is folded rather than the mask: a mask keeps the
    // expression meaning of its backslashes, and only the expression shows
    // which letter follows one.
    const FXString expression =
        criteria.type == PatternType::MASK ? convert_mask_to_fxrex_string(criteria.pattern) : criteria.pattern;
    folded.clear();
    fold_append(folded, expression.text(), true);
    valid = matcher.compile(FXString(folded.data(), static_cast<FXint>(folded.size())), PatternType::REGEX);
  }
  return valid;
}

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

bool CatalogueSearch::text_matches(const char* text) const {
  if (wanted.match_case) return matcher.matches(text);
  folded.clear();
  fold_append(folded, text, false);
  return matcher.matches(folded.data(), folded.size());
}

bool CatalogueSearch::matches(const CustomFXTreeItem& item) const {
  void* data = item.getData();
  const vn_dir* dir = as_dir(data);
  const vn_file* file = as_file(data);
  if (!dir && !file) return false;
  if (dir ? wanted.kind == SearchCriteria::Kind::FILES : wanted.kind == SearchCriteria::Kind::DIRECTORIES)
    return false;
  if (!valid) return false;

  const FXulong size = dir ? dir->size : file->size;
  if (wanted.has_min_size && size < wanted.min_size) return false;
  if (wanted.has_max_size && size > wanted.max_size) return false;
  if (wanted.has_newer || wanted.has_older) {
    if (!file) return false;
    if (wanted.has_newer && file->utc_mtime < wanted.newer) return false;
    if (wanted.has_older && file->utc_mtime >= wanted.older) return false;
  }
  if (wanted.only_marked && !(file ? file->checked : dir_mark_state(&item) == 2)) return false;
  const vn_text& comment = dir ? dir->comment : file->comment;
  if (wanted.only_commented && comment.empty()) return false;

  if (any_name) return true;
  if (text_matches((dir ? dir->name : file->name).text())) return true;
  return wanted.comment_matches && !comment.empty() && text_matches(comment.text());
}
