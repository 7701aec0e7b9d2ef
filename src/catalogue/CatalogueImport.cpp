/*
 * Stages an import in a tree that is never shown: add_jobs queues one ImportNcduOp that fills the
 * staging list and the tally, and commit then moves the result into the visible tree, derives its
 * directory marks and empties the global branding texts.
 */
#include "catalogue/CatalogueImport.h"

#include "async/ThreadQueue.h"
#include "branding.h"
#include "catalogue/marking.h"
#include "i18n/i18n.h"
#include "threads/ImportNcduOp.h"
#include "widgets/CustomFXTreeList.h"

namespace {

// Adds a line only for a nonzero count, so an import that left nothing out shows just the first
// line; the figure goes through getSizeString like the totals above it.
void append_line(FXString& text, int id, FXulong count) {
  if (!count) return;
  FXString figure, line;
  CustomFXTreeItem::getSizeString(count, figure);
  text.append('\n');
  text.append(line.format(getstring(id), figure.text()));
}

}  // namespace

CatalogueImport::CatalogueImport(FXApp* app)
    : holder(new FXMainWindow(app, "staging")), list(new CustomFXTreeList(holder.get())) {}

// The window deletes the staging tree, which releases whatever a failed
// import left in it.
CatalogueImport::~CatalogueImport() {}

void CatalogueImport::add_jobs(ThreadQueue& q, const FXString& path) { q.add(new ImportNcduOp(path, list, &tally)); }

void CatalogueImport::commit(CustomFXTreeList& visible) {
  visible.adopt_catalogue(*list);
  derive_directory_marks(visible);
  // An import brings no branding, so the global texts become those of an empty catalogue.
  set_current_branding(BrandingTexts());
}

FXString CatalogueImport::summary_text(const ImportCounts& counts) {
  FXString dirs, files, bytes, text;
  CustomFXTreeItem::getSizeString(counts.dirs, dirs);
  CustomFXTreeItem::getSizeString(counts.files, files);
  CustomFXTreeItem::getSizeString(counts.bytes, bytes);
  text.format(getstring(283), dirs.text(), files.text(), bytes.text());
  append_line(text, 284, counts.excluded);
  append_line(text, 285, counts.unreadable);
  append_line(text, 286, counts.without_mtime);
  append_line(text, 287, counts.clamped_times);
  return text;
}
