/*
 * Decoding pass of a load: run() decodes the branding texts in place, then every tree entry. With
 * logging on, decode_tree walks the whole tree on this thread. Otherwise it splits the upper
 * levels into independent branches, which this thread and one helper thread claim through a shared
 * atomic index. The inner nodes that were split open are processed last, on this thread, after the
 * helper is joined.
 */
#include "threads/LoadXMLDecodeOp.h"

#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

#include "catalogue/catalogue_values.h"
#include "debug.h"
#include "i18n/i18n.h"
#include "tree_callbacks/DecodeBase64TreeFunction.h"
#include "tree_callbacks/TreeCallback.h"
#include "widgets/CustomFXTreeList.h"

LoadXMLDecodeOp::LoadXMLDecodeOp(CustomFXTreeList* target, BrandingTexts* texts) : target(target), texts(texts) {}

LoadXMLDecodeOp::~LoadXMLDecodeOp() {}

const char* LoadXMLDecodeOp::get_name() { return getstring(82); }

bool LoadXMLDecodeOp::run() {
  decode_static();
  decode_tree();
  return true;
}

void LoadXMLDecodeOp::decode_static() {
  BrandingTexts& t = *texts;
  DBG_LOG("decoding user from `%s`", log_escape(t.user.text()).c_str());
  t.user = name_decode(t.user);
  DBG_LOG("user decoded to `%s`", log_escape(t.user.text()).c_str());
  DBG_LOG("decoding disk from `%s`", log_escape(t.disk.text()).c_str());
  t.disk = name_decode(t.disk);
  DBG_LOG("disk decoded to `%s`", log_escape(t.disk.text()).c_str());
  t.comments = name_decode(t.comments);
  t.contact = name_decode(t.contact);
  t.branding_welcome_message = name_decode(t.branding_welcome_message);
  t.branding_statusline_bootup = name_decode(t.branding_statusline_bootup);
  t.branding_caption = name_decode(t.branding_caption);
  // Replaced after decoding, because the escape is in the clear text, not in the Base64.
  t.branding_welcome_message.substitute("\\n", "\n");
}

namespace {
// Branches enough for two threads to share evenly.
const size_t BRANCHES = 64;
// Caps the levels that are opened, so a narrow, deep tree stops splitting after four.
const int MOST_LEVELS = 4;
}  // namespace

void LoadXMLDecodeOp::decode_tree() {
  DecodeBase64TreeFunction fn;
  if (log_enabled()) {
    // One thread, in tree order, so the log lines per entry keep that order.
    TreeCallback(*target).invoke(fn);
    return;
  }
  // Items decoded alone, and branches decoded whole: the top level and the
  // levels below it are opened until there are branches enough.
  std::vector<CustomFXTreeItem*> alone;
  std::vector<CustomFXTreeItem*> branches;
  for (CustomFXTreeItem* item = target->getFirstItem(); item; item = item->getNext()) branches.push_back(item);
  // For example, 3 top-level directories with 20 children each: after one pass, branches holds the
  // 60 children (under 64, so another level opens) and alone holds the 3 directories.
  for (int level = 0; level < MOST_LEVELS && branches.size() < BRANCHES; ++level) {
    std::vector<CustomFXTreeItem*> below;
    for (CustomFXTreeItem* branch : branches) {
      if (!branch->getFirst()) {
        // A leaf cannot be split, so it is carried down as a branch of its own.
        below.push_back(branch);
        continue;
      }
      // A node that is split gets only process_branch, in the last loop, after both threads are
      // done with its children.
      alone.push_back(branch);
      for (CustomFXTreeItem* child = branch->getFirst(); child; child = child->getNext()) below.push_back(child);
    }
    branches.swap(below);
  }
  // fetch_add hands each index to exactly one thread, so no branch is decoded twice. Relaxed order
  // is enough for claiming, because the join below makes the helper's writes visible.
  std::atomic<size_t> next{0};
  auto work = [&] {
    // Each thread has its own function object and walker; only next and the disjoint branches are
    // shared.
    DecodeBase64TreeFunction own;
    TreeCallback walk(*target);
    for (size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < branches.size();) {
      walk.traverse(own, branches[i]);
      own.process_branch(*branches[i]);
    }
  };
  std::thread helper;
  // If no thread can be created, this thread does all the work through work() below.
  try {
    helper = std::thread(work);
  } catch (const std::system_error& e) {
    DBG_LOG("decoding on one thread: %s", e.what());
  }
  work();
  if (helper.joinable()) helper.join();
  for (CustomFXTreeItem* item : alone) fn.process_branch(*item);
}
