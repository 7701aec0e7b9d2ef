/*
 * Writes one tab-separated line per catalogue difference: a word for the kind, "d" or "f", the
 * escaped path, then fields that depend on the kind. The words for the four kinds come from a
 * ChangeWords table. DIFF_WORDS has no word for corrupt entries, so under it a checksum-only
 * change is written as "changed".
 */
#include "cat/cat_changes.h"

#include "cat/CatOutput.h"
#include "cat/cat_listing.h"
#include "scan/file_checksum.h"

// The null last word turns the corrupt word off; a table that has one writes checksum-only changes
// under that word instead.
const ChangeWords DIFF_WORDS = {"added", "removed", "changed", "moved", nullptr};

namespace {

void write_text(CatOutput& out, const char* text, size_t n) {
  std::string escaped;
  // The copy makes the text zero-terminated for cat_escape_append, which takes a C string, so a
  // zero byte among the n bytes ends the text there.
  cat_escape_append(escaped, std::string(text, n).c_str());
  out.put('\t');
  out.write(escaped);
}

void write_path(CatOutput& out, const std::string& path) {
  std::string escaped;
  cat_escape_append(escaped, path.c_str());
  out.put('\t');
  out.write(escaped);
}

void write_start(CatOutput& out, const char* word, bool dir, const std::string& path) {
  out.write(word, std::char_traits<char>::length(word));
  out.put('\t');
  out.put(dir ? 'd' : 'f');
  write_path(out, path);
}

void write_numbers(CatOutput& out, const char* key, int64_t a, int64_t b, bool is_unsigned) {
  out.put('\t');
  out.write(key, std::char_traits<char>::length(key));
  out.put('\t');
  if (is_unsigned)
    out.put_unsigned(static_cast<uint64_t>(a));
  else
    out.put_signed(a);
  out.put('\t');
  if (is_unsigned)
    out.put_unsigned(static_cast<uint64_t>(b));
  else
    out.put_signed(b);
}

void write_checksum(CatOutput& out, const unsigned char* sum) {
  char hex[2 * CHECKSUM_BYTES + 1];
  format_checksum(hex, sum);
  out.put('\t');
  out.write(hex, 2 * CHECKSUM_BYTES);
}

}  // namespace

bool cat_change_is_corrupt(const CatalogueDiff::Change& change) {
  // Corrupt means the checksum changed and no other change bit is set, since what must equal the
  // CHECKSUM bit alone.
  return change.kind == CatalogueDiff::Kind::changed && change.what == CatalogueDiff::CHECKSUM;
}

void cat_write_change(CatOutput& out, const CatalogueDiff& diff, const CatalogueDiff::Change& c,
                      const std::string& path, const ChangeWords& words) {
  const EntryTable& o = diff.old_entries();
  const EntryTable& n = diff.new_entries();
  switch (c.kind) {
    case CatalogueDiff::Kind::added:
      write_start(out, words.added, n[c.new_entry].dir, path);
      break;
    case CatalogueDiff::Kind::removed:
      write_start(out, words.removed, o[c.old_entry].dir, path);
      break;
    case CatalogueDiff::Kind::moved:
      write_start(out, words.moved, o[c.old_entry].dir, path);
      // A move writes the path the caller gave, then the entry's path in the new table.
      write_path(out, n.path(c.new_entry));
      break;
    case CatalogueDiff::Kind::changed: {
      const bool corrupt = words.corrupt && cat_change_is_corrupt(c);
      // A changed entry is always written with type "f", whatever its dir flag.
      write_start(out, corrupt ? words.corrupt : words.changed, false, path);
      const EntryTable::Entry& a = o[c.old_entry];
      const EntryTable::Entry& b = n[c.new_entry];
      if (c.what & CatalogueDiff::SIZE)
        write_numbers(out, "size", static_cast<int64_t>(a.size), static_cast<int64_t>(b.size), true);
      if (c.what & CatalogueDiff::MTIME) write_numbers(out, "mtime", a.mtime, b.mtime, false);
      if (c.what & CatalogueDiff::CHECKSUM) {
        out.write("\tchecksum", 9);
        write_checksum(out, o.checksum(c.old_entry));
        write_checksum(out, n.checksum(c.new_entry));
      }
      break;
    }
    case CatalogueDiff::Kind::user_data:
      if (c.what & CatalogueDiff::COMMENT) {
        write_start(out, "comment", n[c.new_entry].dir, path);
        write_text(out, o.comment(c.old_entry), o.comment_len(c.old_entry));
        write_text(out, n.comment(c.new_entry), n.comment_len(c.new_entry));
        // When the comment and the mark both changed, the comment line ends here and the mark
        // follows as a second line, which the newline after the switch ends.
        if (c.what & CatalogueDiff::MARK) out.put('\n');
      }
      if (c.what & CatalogueDiff::MARK) {
        write_start(out, "mark", false, path);
        out.put('\t');
        out.put(o[c.old_entry].checked ? '1' : '0');
        out.put('\t');
        out.put(n[c.new_entry].checked ? '1' : '0');
      }
      break;
  }
  out.put('\n');
}

std::string cat_change_summary(const CatalogueDiff::Counts& counts, bool user_data) {
  std::string text = "added " + std::to_string(counts.added) + ", removed " + std::to_string(counts.removed) +
                     ", changed " + std::to_string(counts.changed) + ", moved " + std::to_string(counts.moved);
  // The user-data count is added only when asked for, for example "added 1, removed 0, changed 2,
  // moved 0, comments or marks 3".
  if (user_data) text += ", comments or marks " + std::to_string(counts.user_data);
  return text;
}
