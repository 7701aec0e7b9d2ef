/*
 * Lays out a CatalogueDiff for the changes window. change_rows collects every change with its path
 * in walk order, and filter_shows matches a kind against the window's filter. change_row_text
 * builds a tab-separated line from the old and new entry tables. change_item maps a row back to a
 * tree item on either side. Fixed words come from the string table by number, and names pass
 * through append_readable so that ill-formed or control bytes show as the display mark.
 */
#include "catalogue/change_rows.h"

#include "catalogue/display_text.h"
#include "i18n/i18n.h"
#include "unix.h"
#include "widgets/CustomFXTreeItem.h"

namespace {

const uint32_t NONE = EntryTable::NONE;

void append_path(FXString& out, const std::string& path) { append_readable(out, path.data(), path.size()); }

// A file's size and time; nothing for a directory.
void append_facts(FXString& out, const EntryTable& t, uint32_t i) {
  // A directory gives no facts, so its column stays empty.
  if (t[i].dir) return;
  FXString size;
  CustomFXTreeItem::getSizeString(t[i].size, size);
  FXString date;
  format_date(date, t[i].mtime);
  FXString facts;
  // String 344 receives the size, then the date.
  facts.format(getstring(344), size.text(), date.text());
  out.append(facts);
}

void append_user_data(FXString& out, const EntryTable& t, uint32_t i, uint8_t what) {
  if (what & CatalogueDiff::COMMENT) append_readable(out, t.comment(i), t.comment_len(i));
  // The separator appears only when both the comment and the mark are shown.
  if ((what & CatalogueDiff::COMMENT) && (what & CatalogueDiff::MARK)) out.append("; ");
  if (what & CatalogueDiff::MARK) out.append(getstring(t[i].checked ? 345 : 346));
}

int kind_text(CatalogueDiff::Kind kind) {
  switch (kind) {
    case CatalogueDiff::Kind::added:
      return 324;
    case CatalogueDiff::Kind::removed:
      return 325;
    case CatalogueDiff::Kind::changed:
      return 326;
    case CatalogueDiff::Kind::moved:
      return 327;
    case CatalogueDiff::Kind::user_data:
      return 328;
  }
  // Reached only for a value outside the enum; it falls back to the text for an added entry.
  return 324;
}

}  // namespace

std::vector<ChangeRow> change_rows(const CatalogueDiff& diff) {
  std::vector<ChangeRow> rows;
  rows.reserve(diff.counts().total());
  diff.walk([&](const CatalogueDiff::Change& c, const std::string& path) {
    rows.push_back(ChangeRow{c, path});
    // Returning true lets the walk go on through every change.
    return true;
  });
  return rows;
}

bool filter_shows(ChangeFilter filter, CatalogueDiff::Kind kind) {
  switch (filter) {
    case ChangeFilter::all:
      return true;
    case ChangeFilter::added:
      return kind == CatalogueDiff::Kind::added;
    case ChangeFilter::removed:
      return kind == CatalogueDiff::Kind::removed;
    case ChangeFilter::changed:
      return kind == CatalogueDiff::Kind::changed;
    case ChangeFilter::moved:
      return kind == CatalogueDiff::Kind::moved;
    case ChangeFilter::user_data:
      return kind == CatalogueDiff::Kind::user_data;
  }
  return false;
}

FXString change_row_text(const CatalogueDiff& diff, const ChangeRow& row) {
  const EntryTable& o = diff.old_entries();
  const EntryTable& n = diff.new_entries();
  const CatalogueDiff::Change& c = row.change;
  FXString text = getstring(kind_text(c.kind));
  text.append('\t');
  append_path(text, row.path);
  text.append('\t');
  // Every case adds exactly one tab, so each row has four columns: kind, path, old, new. An added
  // entry leaves the old column empty, and a removed one leaves the new column empty.
  switch (c.kind) {
    case CatalogueDiff::Kind::added:
      text.append('\t');
      append_facts(text, n, c.new_entry);
      break;
    case CatalogueDiff::Kind::removed:
      append_facts(text, o, c.old_entry);
      text.append('\t');
      break;
    case CatalogueDiff::Kind::changed:
      append_facts(text, o, c.old_entry);
      text.append('\t');
      append_facts(text, n, c.new_entry);
      break;
    case CatalogueDiff::Kind::moved:
      append_facts(text, o, c.old_entry);
      text.append('\t');
      append_path(text, n.path(c.new_entry));
      break;
    case CatalogueDiff::Kind::user_data:
      append_user_data(text, o, c.old_entry, c.what);
      text.append('\t');
      append_user_data(text, n, c.new_entry, c.what);
      break;
  }
  return text;
}

void* change_item(const CatalogueDiff& diff, const ChangeRow& row, bool new_side) {
  const EntryTable& shown = new_side ? diff.new_entries() : diff.old_entries();
  const EntryTable& other = new_side ? diff.old_entries() : diff.new_entries();
  uint32_t at = new_side ? row.change.new_entry : row.change.old_entry;
  // The entry exists on the shown side, so its own item is returned.
  if (at != NONE) return shown.item(at);
  // Up the other catalogue to a directory both hold.
  for (uint32_t up = other[new_side ? row.change.old_entry : row.change.new_entry].parent; up != NONE;
       up = other[up].parent) {
    at = new_side ? diff.new_of(up) : diff.old_of(up);
    if (at != NONE) return shown.item(at);
  }
  // No directory above the entry exists in both catalogues.
  return nullptr;
}
