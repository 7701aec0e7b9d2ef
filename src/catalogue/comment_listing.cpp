/*
 * Walks the tree without recursion and writes a line for each directory or file whose comment is
 * not empty. The current path is kept in one string. It grows by a name going down and is cut back
 * to a saved start when the walk moves to a sibling or climbs up. Items without a record are
 * neither listed nor entered.
 */
#include "catalogue/comment_listing.h"

#include <string>
#include <vector>

#include "catalogue/display_text.h"
#include "vantis.h"
#include "widgets/CustomFXTreeList.h"

FXString list_comments(const CustomFXTreeList& tree) {
  // path holds the names of the open directories, each followed by "/";
  // starts[k] is where the k-th open directory's name begins. The walk has
  // no recursion: catalogues nest 100,000 levels deep.
  std::string out;
  std::string path;
  std::vector<size_t> starts;
  CustomFXTreeItem* item = tree.getFirstItem();
  while (item) {
    vn_dir* dir = as_dir(item->getData());
    vn_file* file = as_file(item->getData());
    if (dir || file) {
      const size_t start = path.size();
      const vn_text& name = dir ? dir->name : file->name;
      // Plain names are copied as they are; any other name is first made readable.
      if (is_plain_text(name.text(), name.length())) {
        path += name.text();
      } else {
        const FXString shown = readable_text(name.text());
        path.append(shown.text(), static_cast<size_t>(shown.length()));
      }
      const vn_text& comment = dir ? dir->comment : file->comment;
      if (!comment.empty()) {
        out += path;
        out += ": ";
        out += comment.text();
        out += '\n';
      }
      // Only a directory with children is entered. Its name stays in path followed by "/", and
      // starts records where that name begins.
      if (dir && item->getFirst()) {
        path += '/';
        starts.push_back(start);
        item = item->getFirst();
        continue;
      }
      // Otherwise the name is removed before the walk moves on.
      path.resize(start);
    }
    // Each step up cuts the parent's name off path; a null parent means the top level is done and
    // the loop ends.
    while (item && !item->getNext()) {
      item = item->getParent();
      if (item) {
        path.resize(starts.back());
        starts.pop_back();
      }
    }
    if (item) item = item->getNext();
  }
  return FXString(out.data(), static_cast<FXint>(out.size()));
}
