/*
 * Implements the search test that the tree search and the library share. prepare() stores the
 * criteria and compiles the pattern once, folding it to lower case when case is ignored. matches()
 * applies the kind, size, time, mark and comment filters first, and the pattern last against the
 * name and optionally the comment.
 */
#include "catalogue/EntryMatcher.h"

#include "catalogue/name_fold.h"

bool EntryMatcher::prepare(const SearchCriteria& criteria) {
  wanted = criteria;
  // An empty pattern matches every name and needs no compiling.
  any = criteria.pattern.empty();
  ok = true;
  if (any) return true;
  if (criteria.match_case) {
    ok = matcher.compile(criteria.pattern, criteria.type);
  } else {
    // The expression is folded rather than the mask: a mask keeps the
    // expression meaning of its backslashes, and only the expression shows
    // which letter follows one.
    const FXString expression =
        criteria.type == PatternType::MASK ? convert_mask_to_fxrex_string(criteria.pattern) : criteria.pattern;
    // folded is the same buffer that text_matches() uses; here it holds the folded expression only
    // until it is compiled.
    folded.clear();
    fold_expression_append(folded, expression.text());
    ok = matcher.compile(FXString(folded.data(), static_cast<FXint>(folded.size())), PatternType::REGEX);
  }
  return ok;
}

bool EntryMatcher::text_matches(const char* text, size_t n) const {
  if (wanted.match_case) return matcher.matches(text, n);
  // Each text is folded into the one shared buffer, so calls on one object must not overlap.
  folded.clear();
  fold_append(folded, text, n);
  return matcher.matches(folded.data(), folded.size());
}

bool EntryMatcher::matches(const EntryFacts& e) const {
  // An entry of the excluded kind fails at once: directories when only files are wanted, files
  // when only directories are.
  if (e.is_dir ? wanted.kind == SearchCriteria::Kind::FILES : wanted.kind == SearchCriteria::Kind::DIRECTORIES)
    return false;
  // An invalid pattern fails every entry, even when the other filters would pass.
  if (!ok) return false;
  if (wanted.has_min_size && e.size < wanted.min_size) return false;
  if (wanted.has_max_size && e.size > wanted.max_size) return false;
  if (wanted.has_newer || wanted.has_older) {
    // Directories carry no time, so any time bound excludes them.
    if (e.is_dir) return false;
    if (wanted.has_newer && e.mtime < wanted.newer) return false;
    // newer is inclusive and older exclusive: with newer 100 and older 200, times 100 through 199
    // pass.
    if (wanted.has_older && e.mtime >= wanted.older) return false;
  }
  if (wanted.only_marked && !e.marked) return false;
  const bool has_comment = e.comment_len != 0;
  if (wanted.only_commented && !has_comment) return false;

  if (any) return true;
  if (text_matches(e.name, e.name_len)) return true;
  // The comment is tried only when the name failed and the criteria ask for comments.
  return wanted.comment_matches && has_comment && text_matches(e.comment, e.comment_len);
}
