#include "library/pattern_literals.h"

#include <algorithm>
#include <cstring>

#include "catalogue/name_fold.h"

namespace {

// Escapes that stand for their character itself.
bool is_literal_escape(char c) { return c && std::strchr(".\\*+?()[]{}|^$/-", c) != nullptr; }

// Escapes of one more character that stand for a class, an anchor or a
// control character: an atom that is no literal.
bool is_atom_escape(char c) { return c && std::strchr("dDsSwWbB<>lLuUhHpPaefnrtvAZz", c) != nullptr; }

// Any "|" that is not written "\|" may make the whole expression an
// alternative, whatever encloses it.
bool has_alternative(const char* e) {
  for (const char* p = e; *p; ++p) {
    if (*p == '\\') {
      if (!*++p) break;
    } else if (*p == '|') {
      return true;
    }
  }
  return false;
}

// The position after the group that opens at e[i] (a "("), or npos when it
// does not close.
size_t skip_group(const char* e, size_t i) {
  int depth = 0;
  for (; e[i]; ++i) {
    if (e[i] == '\\') {
      if (!e[++i]) break;
    } else if (e[i] == '(') {
      ++depth;
    } else if (e[i] == ')' && --depth == 0) {
      return i + 1;
    }
  }
  return std::string::npos;
}

// The position after the class that opens at e[i] (a "["): a "]" right after
// "[" or "[^" belongs to the class.
size_t skip_class(const char* e, size_t i) {
  ++i;
  if (e[i] == '^') ++i;
  if (e[i] == ']') ++i;
  for (; e[i]; ++i) {
    if (e[i] == '\\') {
      if (!e[++i]) break;
    } else if (e[i] == ']') {
      return i + 1;
    }
  }
  return std::string::npos;
}

}  // namespace

std::vector<std::string> required_literals(const char* e) {
  std::vector<std::string> out;
  if (has_alternative(e)) return out;
  std::string run;
  // Whether the last atom was a character of run, which a following
  // quantifier makes optional.
  bool last_in_run = false;
  auto end_run = [&] {
    if (!run.empty()) out.push_back(run);
    run.clear();
    last_in_run = false;
  };
  size_t i = 0;
  while (e[i]) {
    const char c = e[i];
    if (c == '\\') {
      const char d = e[i + 1];
      if (is_literal_escape(d)) {
        run.push_back(d);
        last_in_run = true;
      } else if (is_atom_escape(d)) {
        end_run();
      } else {
        // What it stands for and how far it reaches are not known here.
        end_run();
        return out;
      }
      i += 2;
    } else if (c == '(') {
      // Only groups that are plain, or look ahead, are known: a mode or
      // anything else after "(?" may change how the rest matches.
      if (e[i + 1] == '?' && e[i + 2] != ':' && e[i + 2] != '=' && e[i + 2] != '!') {
        out.clear();
        return out;
      }
      end_run();
      i = skip_group(e, i);
      if (i == std::string::npos) return out;
    } else if (c == '[') {
      end_run();
      i = skip_class(e, i);
      if (i == std::string::npos) return out;
    } else if (c == '*' || c == '?' || c == '{') {
      // The character before may be there no time at all.
      if (last_in_run) run.pop_back();
      end_run();
      if (c == '{') {
        const char* close = std::strchr(e + i, '}');
        if (!close) return out;
        i = static_cast<size_t>(close - e);
      }
      ++i;
    } else if (c == '+') {
      // At least once: the run so far is there, but what follows may come
      // after more of its last character.
      end_run();
      ++i;
    } else if (c == '.' || c == '^' || c == '$' || c == ')' || c == ']' || c == '}') {
      end_run();
      ++i;
    } else {
      run.push_back(c);
      last_in_run = true;
      ++i;
    }
  }
  end_run();
  return out;
}

std::vector<std::string> literal_trigrams(const std::vector<std::string>& literals) {
  std::vector<std::string> grams;
  std::string folded;
  for (const std::string& literal : literals) {
    size_t from = 0;
    while (from < literal.size() && (static_cast<unsigned char>(literal[from]) & 0xC0) == 0x80) ++from;
    folded.clear();
    fold_append(folded, literal.data() + from, literal.size() - from);
    for (size_t k = 0; k + 3 <= folded.size(); ++k) grams.push_back(folded.substr(k, 3));
  }
  std::sort(grams.begin(), grams.end());
  grams.erase(std::unique(grams.begin(), grams.end()), grams.end());
  return grams;
}
