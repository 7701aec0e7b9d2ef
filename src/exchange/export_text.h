#ifndef VANTIS_EXPORT_TEXT_H
#define VANTIS_EXPORT_TEXT_H

// How the exports write names, comments, sizes and times.

#include <cstddef>
#include <cstdint>
#include <string>

// A time as ISO 8601 in UTC, "2012-03-17T19:31:05Z" (20 characters); any
// signed 64-bit second count of years 0 to 9999 is written so, others are
// clamped to those years' ends. Returns the length.
size_t format_utc_time(int64_t t, char* out);

// Appends n bytes as the CSV export writes a path or a comment: a
// backslash, tab, line feed and carriage return as list writes them (\\,
// \t, \n, \r), each byte that is not part of well-formed UTF-8 as \xhh
// (two lower-case hexadecimal digits, as Python's "backslashreplace"
// writes them), everything else as it is. The result is well-formed UTF-8
// and holds no line break.
void append_csv_text(std::string& out, const char* bytes, size_t n);

// Appends text as one RFC 4180 field: in double quotes, with each quote
// doubled, when it holds a comma, a quote or a line break; else as it is.
void append_csv_field(std::string& out, const std::string& text);

// Appends n bytes as the inside of a JSON string: a quote, a backslash and
// every control character (below 0x20) escaped, every other byte as it is,
// well-formed UTF-8 or not, as disk-usage tools write names.
void append_json_text(std::string& out, const char* bytes, size_t n);

// Appends n bytes as HTML text: each ill-formed UTF-8 sequence and each
// control character as U+FFFD (a line feed kept when keep_line_feeds), and
// &, <, >, " and ' as character references.
void append_html_text(std::string& out, const char* bytes, size_t n, bool keep_line_feeds = false);

#endif
