/*
 * Escapes text for listing lines and writes one such line per entry. Escaping copies each run of
 * plain bytes with a single append and breaks the run only at the four escaped bytes.
 * cat_write_entry_line escapes the comment into the caller's scratch first, then writes the fields
 * straight to the CatOutput.
 */
#include "cat/list_line.h"

#include "cat/CatOutput.h"

void cat_escape_append(std::string& out, const char* text, size_t n) {
  const char* run = text;
  const char* end = text + n;
  for (const char* p = text; p < end; ++p) {
    const char* escaped = nullptr;
    switch (*p) {
      case '\\': escaped = "\\\\"; break;
      case '\t': escaped = "\\t"; break;
      case '\n': escaped = "\\n"; break;
      case '\r': escaped = "\\r"; break;
      default: continue;
    }
    // For "a\tb": "a" is appended, then "\\t", run moves to 'b', and the final append copies "b".
    out.append(run, static_cast<size_t>(p - run));
    out.append(escaped, 2);
    run = p + 1;
  }
  out.append(run, static_cast<size_t>(end - run));
}

void cat_escape_append(std::string& out, const char* text) {
  cat_escape_append(out, text, std::char_traits<char>::length(text));
}

void cat_write_entry_line(CatOutput& out, const ListedEntry& e, std::string& scratch) {
  scratch.clear();
  cat_escape_append(scratch, e.comment);
  // A directory's mark digit goes out as given; the four tabs leave the three time fields empty
  // before the path.
  if (e.is_dir) {
    out.put('d');
    out.put('\t');
    out.put(static_cast<char>('0' + e.mark));
    out.put('\t');
    out.put_unsigned(e.size);
    out.write("\t\t\t\t", 4);
  } else {
    out.put('f');
    out.put('\t');
    // Any non-zero mark of a file prints as 1.
    out.put(e.mark ? '1' : '0');
    out.put('\t');
    out.put_unsigned(e.size);
    out.put('\t');
    out.put_signed(e.mtime);
    out.put('\t');
    out.put_signed(e.ctime);
    out.put('\t');
    out.put_signed(e.atime);
    out.put('\t');
  }
  out.write(e.path, e.path_len);
  out.put('\t');
  out.write(scratch);
  out.put('\n');
}
