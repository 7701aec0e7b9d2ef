#ifndef VANTIS_CAT_LIST_LINE_H
#define VANTIS_CAT_LIST_LINE_H

// The line vantis-cat list prints for one entry, from the entry's plain
// facts: list and find write it for the items of a loaded catalogue, the
// library's search for the entries of its index.

#include <cstdint>
#include <string>

class CatOutput;

struct ListedEntry {
  bool is_dir = false;
  // A file: 0 or 1; a directory: the state its icon shows, 0, 1 or 2.
  int mark = 0;
  uint64_t size = 0;
  // Files only.
  int32_t mtime = 0, ctime = 0, atime = 0;
  // The escaped path, and the comment's clear text (empty for none).
  const char* path = "";
  size_t path_len = 0;
  const char* comment = "";
};

// Appends text with a backslash written "\\", a tab "\t", a line feed "\n"
// and a carriage return "\r"; every other byte is copied as it is.
void cat_escape_append(std::string& out, const char* text);
void cat_escape_append(std::string& out, const char* text, size_t n);

// One listing line: kind (d or f), mark, size, then mtime, ctime and atime
// (empty for a directory), the path, the escaped comment; tab-separated.
// scratch is the caller's buffer for the escaped comment.
void cat_write_entry_line(CatOutput& out, const ListedEntry& entry, std::string& scratch);

#endif
