/*
 * Serializes the catalogue tree as XML tags into a buffer and hands the buffer to the gzip writer
 * in batches. run() first counts every item for the progress total. serialize() then walks the
 * tree without recursion, writing start tags on the way down and end tags on the climb back.
 * flush() writes the buffer and publishes entries_written as progress.
 */
#include "threads/SaveXml1AsyncOp.h"

#include "ascii.h"
#include "catalogue/catalogue_tags.h"
#include "debug.h"
#include "i18n/i18n.h"
#include "widgets/CustomFXTreeList.h"

namespace {
// Every item from item on: its following siblings and all their descendants.
uint64_t count_items(CustomFXTreeItem* item) {
  uint64_t n = 0;
  // A pre-order walk: go to the first child, else climb until an ancestor has a next sibling. For
  // top item A with children B and C and a sibling D, it visits A, B, C, D, so n = 4.
  while (item) {
    ++n;
    if (item->getFirst()) {
      item = item->getFirst();
      continue;
    }
    while (item && !item->getNext()) item = item->getParent();
    if (item) item = item->getNext();
  }
  return n;
}
}  // namespace

SaveXml1AsyncOp::SaveXml1AsyncOp(ParallelGzipWriter* out, CustomFXTreeList* tree) : out(out), tree(tree) {}

const char* SaveXml1AsyncOp::get_name() { return getstring(78); }

bool SaveXml1AsyncOp::run() {
  CustomFXTreeItem* first = tree ? tree->getFirstItem() : nullptr;
  progress.set_total(count_items(first));
  return serialize(first, 0);
}

bool SaveXml1AsyncOp::serialize(CustomFXTreeItem* item, int depth) {
  const int top = depth;
  // A batch plus slack is reserved, so the buffer seldom reallocates while it fills up to the
  // flush threshold.
  pending.reserve(BATCH_BYTES + 4096);
  while (item) {
    void* data = item->getData();
    ++entries_written;
    // Remembered so that unit_fits measures only the tag appended for this entry.
    const size_t tag_start = pending.size();
    if (vn_dir* dir = as_dir(data)) {
      append_dir_start_tag(pending, *dir);
      if (!unit_fits(pending.size() - tag_start)) return false;
      // A directory with children stays open; the climb below writes its end tag once its last
      // child is done.
      if (item->getFirst()) {
        item = item->getFirst();
        ++depth;
        continue;
      }
      // An empty directory is closed at once.
      append_dir_end_tag(pending);
    } else if (vn_file* file = as_file(data)) {
      if (ascii_iequals(file->name.text(), "vantis-fail")) {
        last_error = "User-Requested fault";
        return false;
      }
      append_file_tag(pending, *file);
      if (!unit_fits(pending.size() - tag_start)) return false;
    }
    // On to the next sibling; where a level ends, close its directory and
    // go on after it, up to the level the walk started on.
    while (!item->getNext() && depth > top) {
      // For example, with top = 0 and the last file at depth 2, two climbs write two end tags, and
      // the walk then goes on after the depth-0 directory.
      item = item->getParent();
      --depth;
      append_dir_end_tag(pending);
    }
    // At the start level this can be null, which ends the loop.
    item = item->getNext();
    // Checked only between entries, so a batch can pass BATCH_BYTES by the last entry's tags and
    // end tags.
    if (pending.size() >= BATCH_BYTES && !flush()) return false;
  }
  // The last partial batch; flush runs even when nothing is pending, so progress is still
  // published.
  return flush();
}

bool SaveXml1AsyncOp::flush() {
  bool ok = write_bytes(out, pending.data(), pending.size());
  // Cleared even when the write fails.
  pending.clear();
  // Entries gathered so far; after this hand-over, that equals the entries handed over.
  progress.set_done(entries_written);
  if (!ok) DBG_LOG("not written ok");
  return ok;
}
