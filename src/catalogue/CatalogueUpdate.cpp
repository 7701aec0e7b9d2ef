/*
 * Drives one update of a catalogue. During the scan, front() puts a carry-over sink ahead of the
 * tree builder. Afterwards, finish() indexes the built tree into new_table, compares it with the
 * old table, and copies comments and check marks onto the entries the comparison pairs as moved.
 * It also lists the commented old entries that have no counterpart, and comments_text() appends
 * that list to the additional text. finish() must run before diff(), since comparison is null
 * until then.
 */
#include "catalogue/CatalogueUpdate.h"

#include <climits>

#include "catalogue/CatalogueBuilder.h"
#include "catalogue/marking.h"
#include "catalogue/tree_table.h"
#include "i18n/i18n.h"
#include "unix.h"
#include "widgets/CustomFXTreeList.h"

CatalogueUpdate::CatalogueUpdate(std::unique_ptr<EntryTable> old, bool reuse_checksums)
    : old_table(std::move(old)), reuse_checksums(reuse_checksums) {}

CatalogueUpdate::~CatalogueUpdate() {}

EntrySink& CatalogueUpdate::front(EntrySink& next) {
  // A second call replaces the sink made by the first, and kept() and checksums_reused() then
  // report only the newest one.
  carry.reset(new CarryOverSink(*old_table, next, reuse_checksums));
  return *carry;
}

const std::vector<uint32_t>& CatalogueUpdate::kept() const {
  // Before front() there is no sink, so a shared empty list that lives for the whole program is
  // returned instead.
  static const std::vector<uint32_t> none;
  return carry ? carry->kept() : none;
}

uint64_t CatalogueUpdate::checksums_reused() const { return carry ? carry->checksums_reused() : 0; }

size_t CatalogueUpdate::finish(CustomFXTreeList& tree) {
  fill_table_from_tree(tree, new_table);
  comparison.reset(new CatalogueDiff(*old_table, new_table));
  size_t carried = 0;
  // Only entries paired as moved or moved_along are handled here; entries found at the same path
  // were served by the sink during the scan.
  for (uint32_t n = 0; n < new_table.size(); ++n) {
    const CatalogueDiff::Match how = comparison->match_of(n);
    if (how != CatalogueDiff::Match::moved && how != CatalogueDiff::Match::moved_along) continue;
    const uint32_t o = comparison->old_of(n);
    CustomFXTreeItem* item = static_cast<CustomFXTreeItem*>(new_table.item(n));
    vn_text* name;
    vn_text* comment;
    if (!item || !record_texts(item->getData(), name, comment)) continue;
    bool changed = false;
    // A comment is copied only when the new entry has none, so a comment the scan already gave it
    // is never overwritten; the label is rebuilt after the text changes.
    if (old_table->comment_len(o) && comment->empty()) {
      *comment = tree.get_store().text(old_table->comment(o), old_table->comment_len(o));
      CatalogueBuilder::label(*item);
      changed = true;
    }
    vn_file* file = as_file(item->getData());
    // Marks are only added, never removed: a file already checked stays checked.
    if (file && (*old_table)[o].checked && !file->checked) {
      set_file_mark(item, true);
      changed = true;
    }
    // An entry that gains both a comment and a mark counts once.
    if (changed) ++carried;
  }
  for (uint32_t o = 0; o < old_table->size(); ++o) {
    // Old entries with a new counterpart, or without a comment, are skipped, so a vanished entry
    // without a comment leaves no trace.
    if (comparison->new_of(o) != EntryTable::NONE || old_table->comment_len(o) == 0) continue;
    gone.push_back(Vanished{old_table->path(o), old_table->comment_str(o), (*old_table)[o].dir});
  }
  return carried;
}

FXString CatalogueUpdate::comments_text(const FXString& comments, int64_t when) const {
  // With nothing vanished, the comments come back unchanged and with no heading.
  if (gone.empty()) return comments;
  FXString date;
  // when is clamped to the int range that format_date takes; a 64-bit time past INT_MAX becomes
  // INT_MAX.
  format_date(date, static_cast<FXint>(when < INT_MIN ? INT_MIN : when > INT_MAX ? INT_MAX : when));
  FXString heading;
  heading.format(getstring(311), date.text());
  FXString text = comments;
  // The blank line only separates existing text from the heading; empty comments start with the
  // heading itself.
  if (!text.empty()) text.append("\n\n");
  text.append(heading);
  for (const Vanished& v : gone) {
    text.append('\n');
    text.append(v.path.data(), static_cast<FXint>(v.path.size()));
    text.append(": ");
    text.append(v.comment.data(), static_cast<FXint>(v.comment.size()));
  }
  return text;
}
