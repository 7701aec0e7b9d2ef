#include "cat/cat_find.h"

#include <cstring>

#include "vantis.h"

bool CatFindQuery::accept(const CustomFXTreeItem&, const vn_dir*, const vn_file* file) const {
  return file && name.matches(file->name.text());
}

CatFindParse cat_find_parse(int argc, char** argv, const char*& file, const char*& pattern, CatFindQuery& query) {
  const char* words[2] = {nullptr, nullptr};
  int positional = 0;
  bool regex = false;
  bool options_ended = false;
  for (int i = 0; i < argc; ++i) {
    const char* word = argv[i];
    if (!options_ended && std::strncmp(word, "--", 2) == 0) {
      if (std::strcmp(word, "--") == 0)
        options_ended = true;
      else if (std::strcmp(word, "--regex") == 0)
        regex = true;
      else
        return CatFindParse::USAGE;
      continue;
    }
    if (positional == 2) return CatFindParse::USAGE;
    words[positional++] = word;
  }
  if (positional != 2) return CatFindParse::USAGE;
  file = words[0];
  pattern = words[1];
  if (!query.name.compile(pattern, regex ? PatternType::REGEX : PatternType::MASK)) return CatFindParse::BAD_PATTERN;
  return CatFindParse::OK;
}

void cat_write_found(CustomFXTreeList& tree, const CatFindQuery& query, CatOutput& out) {
  cat_write_listing(tree, out, &query);
}
