/*
 * Turns the entries a producer feeds to the builder into compressor segments while the scan goes
 * on, keeping one Level per open directory. open_dir pushes a level, add_file adds to the
 * innermost one, and close_dir folds a finished directory's prefix, segments and run into its
 * parent. finish() adds the tail, hands over what is left at the top and puts a head segment in
 * front. SegmentCompressor::add numbers the segments, and the order finish() returns is the only
 * record of where each one belongs.
 */
#include "catalogue/SegmentedSave.h"

#include <iterator>
#include <utility>

#include "catalogue/CatalogueBuilder.h"
#include "catalogue/SegmentCompressor.h"
#include "catalogue/catalogue_tags.h"
#include "widgets/CustomFXTreeItem.h"

namespace {

// The compressor takes the document in pieces of about this size.
const size_t EMIT_BYTES = 1 << 16;

}  // namespace

SegmentedSave::SegmentedSave(CatalogueBuilder& builder, SegmentCompressor& compressor, const BrandingTexts& texts,
                             size_t segment_entries)
    : builder(builder), compressor(compressor), segment_entries(segment_entries), head_texts(texts), levels(1) {}

void SegmentedSave::set_texts(const BrandingTexts& texts) { head_texts = texts; }

void SegmentedSave::restart() {
  // The segments handed over read the entries the builder is about to delete.
  compressor.forget_queued();
  builder.restart();
  // Only the document level remains, so the numbers of earlier segments are dropped and finish()
  // never puts them in its order.
  levels.assign(1, Level());
}

void SegmentedSave::open_dir(const DirEntry& dir) {
  builder.open_dir(dir);
  levels.emplace_back();
  levels.back().dir = builder.current();
}

void SegmentedSave::add_file(const FileEntry& file) {
  builder.add_file(file);
  add_entries(levels.back(), builder.last_item(), 1);
}

bool SegmentedSave::close_dir() {
  // With only the document level open there is no parent to fold into, and the builder alone
  // decides the result.
  if (levels.size() < 2) return builder.close_dir();
  Level inner = std::move(levels.back());
  levels.pop_back();
  if (!builder.close_dir()) return false;
  Level& outer = levels.back();
  if (inner.segments.empty()) {
    // Nothing of it was handed over: the whole directory is one run of entries.
    add_entries(outer, inner.dir, inner.run_entries + 1);
    return true;
  }
  // outer.run, the start tag and inner.prefix come before inner's segments.
  const Fragment start{Fragment::START_TAG, inner.dir, nullptr, std::string()};
  // Outer has handed nothing over yet, so its whole run, then the start tag, then inner's prefix
  // become outer's prefix. They are pushed in reverse to keep it last fragment first, and the +1
  // counts the directory itself.
  if (outer.segments.empty()) {
    inner.prefix_reversed.push_back(start);
    for (auto f = outer.run.rbegin(); f != outer.run.rend(); ++f) inner.prefix_reversed.push_back(std::move(*f));
    outer.prefix_reversed = std::move(inner.prefix_reversed);
    outer.prefix_entries = inner.prefix_entries + outer.run_entries + 1;
    outer.segments = std::move(inner.segments);
  } else {
    // Outer already has segments, so this material lies between them and inner's segments and must
    // become a segment of its own right now.
    outer.run.push_back(start);
    for (auto f = inner.prefix_reversed.rbegin(); f != inner.prefix_reversed.rend(); ++f)
      outer.run.push_back(std::move(*f));
    hand_over(outer);
    outer.segments.insert(outer.segments.end(), inner.segments.begin(), inner.segments.end());
  }
  // Outer's old run was used above; what follows inner's last segment is inner's run and its end
  // tag.
  outer.run = std::move(inner.run);
  outer.run.push_back(Fragment{Fragment::END_TAG, nullptr, nullptr, std::string()});
  outer.run_entries = inner.run_entries;
  // Directories that end this way keep adding start tags to one prefix. With segment_entries 8192,
  // a chain of nested directories gathers 8192 start tags before its prefix becomes one segment.
  if (outer.prefix_entries >= segment_entries) hand_over_prefix(outer);
  if (outer.run_entries >= segment_entries) hand_over(outer);
  return true;
}

void SegmentedSave::add_entries(Level& level, const CustomFXTreeItem* item, size_t entries) {
  // The last ENTRIES fragment is extended when item is the sibling right after its last item, so
  // consecutive siblings stay a single fragment.
  if (!level.run.empty() && level.run.back().kind == Fragment::ENTRIES && item->getPrev() == level.run.back().last)
    level.run.back().last = item;
  else
    level.run.push_back(Fragment{Fragment::ENTRIES, item, item, std::string()});
  level.run_entries += entries;
  if (level.run_entries >= segment_entries) hand_over(level);
}

void SegmentedSave::hand_over(Level& level) {
  // An empty run makes no segment. The clear() leaves the moved-from vector in a known empty
  // state.
  if (level.run.empty()) return;
  std::vector<Fragment> run = std::move(level.run);
  level.run.clear();
  level.run_entries = 0;
  level.segments.push_back(compress(std::move(run)));
}

void SegmentedSave::hand_over_prefix(Level& level) {
  if (level.prefix_reversed.empty()) return;
  // Reading the reversed prefix backwards restores document order.
  std::vector<Fragment> prefix(std::make_move_iterator(level.prefix_reversed.rbegin()),
                               std::make_move_iterator(level.prefix_reversed.rend()));
  level.prefix_reversed.clear();
  level.prefix_entries = 0;
  // The prefix goes in front because it precedes every segment of the level.
  level.segments.insert(level.segments.begin(), compress(std::move(prefix)));
}

size_t SegmentedSave::compress(std::vector<Fragment> fragments) {
  // The lambda owns the fragments and runs on a compressing thread. Text collects in out and is
  // emitted whenever it reaches EMIT_BYTES, and once more at the end.
  return compressor.add([run = std::move(fragments)](const SegmentCompressor::Emit& emit) {
    std::string out;
    auto spill = [&emit](std::string& bytes) {
      emit(bytes.data(), bytes.size());
      bytes.clear();
    };
    for (const Fragment& f : run) {
      switch (f.kind) {
        case Fragment::TEXT:
          out += f.text;
          break;
        case Fragment::START_TAG:
          append_dir_start_tag(out, *as_dir(f.first->getData()));
          break;
        case Fragment::END_TAG:
          append_dir_end_tag(out);
          break;
        case Fragment::ENTRIES:
          // The loop follows sibling links from first and stops at last, so last's link to its
          // next sibling is never read.
          for (const CustomFXTreeItem* item = f.first;; item = item->getNext()) {
            append_subtree_tags(out, item, EMIT_BYTES, spill);
            if (item == f.last) break;
          }
          break;
      }
      if (out.size() >= EMIT_BYTES) spill(out);
    }
    if (!out.empty()) spill(out);
  });
}

std::vector<size_t> SegmentedSave::finish() {
  Level& document = levels.front();
  // The tail joins the run, which is handed over after the prefix, so the prefix becomes the first
  // segment and the run with the tail the last.
  document.run.push_back(Fragment{Fragment::TEXT, nullptr, nullptr, document_tail()});
  hand_over_prefix(document);
  hand_over(document);
  std::string pieces[DOCUMENT_HEAD_PIECES];
  // The head is built only now so that texts given by set_texts until this point are used. Its
  // segment gets the newest number but goes first in the order.
  document_head_pieces(head_texts, pieces);
  Fragment head{Fragment::TEXT, nullptr, nullptr, std::string()};
  for (const std::string& piece : pieces) head.text += piece;
  std::vector<size_t> order{compress(std::vector<Fragment>{std::move(head)})};
  order.insert(order.end(), document.segments.begin(), document.segments.end());
  return order;
}
