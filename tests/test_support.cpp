/*
 * Implements the shared test helpers. Log messages are picked out of captured output, and files
 * are read raw or through zlib. A function can be run on a thread with a chosen stack size and
 * then joined. MainWindowFixture creates a real main window whose start-up self-check passes at
 * once, and deletes it before the GUI base tears down. The other helpers read menu panes, walk a
 * tree list without recursion, and append directory and file entries whose records and strings
 * live in the list's own store.
 */
#include "test_support.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <zlib.h>

#include <fstream>
#include <sstream>

#include "catalogue/marking.h"
#include "main.h"
#include "threads/TestingThread.h"
#include "vantis.h"
#include "widgets/CustomFXTreeList.h"

// A line counts only if it starts with "L " and contains "> "; its message is everything after the
// first "> ", and a last line without a newline is still read.
std::vector<std::string> log_messages(const std::string& captured_stdout) {
  std::vector<std::string> messages;
  size_t pos = 0;
  while (pos < captured_stdout.size()) {
    size_t end = captured_stdout.find('\n', pos);
    if (end == std::string::npos) end = captured_stdout.size();
    std::string line = captured_stdout.substr(pos, end - pos);
    size_t prefix_end = line.find("> ");
    if (line.compare(0, 2, "L ") == 0 && prefix_end != std::string::npos) messages.push_back(line.substr(prefix_end + 2));
    pos = end + 1;
  }
  return messages;
}

std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string gunzip(const std::string& path) {
  std::string text;
  gzFile in = gzopen(path.c_str(), "rb");
  if (!in) return "<cannot open>";
  char buf[65536];
  int n;
  while ((n = gzread(in, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  gzclose(in);
  return text;
}

void run_on_small_stack(const std::function<void()>& fn, size_t stack_bytes) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, stack_bytes);
  pthread_t thread;
  // A capture-free lambda converts to the plain function pointer pthread_create needs. It receives
  // fn's address, which stays valid because this function joins before it returns.
  auto body = [](void* arg) -> void* {
    (*static_cast<const std::function<void()>*>(arg))();
    return nullptr;
  };
  int started = pthread_create(&thread, &attr, body, const_cast<std::function<void()>*>(&fn));
  pthread_attr_destroy(&attr);
  // Checked after the attributes are destroyed, so they are released either way; on failure the
  // assertion returns from here without joining.
  ASSERT_EQ(started, 0);
  pthread_join(thread, nullptr);
}

void MainWindowFixture::SetUp() {
  GuiTest::SetUp();
  if (IsSkipped()) return;
  TestingThread::self_check = [] { return true; };
  window = new MainWindow(app(), &gfx, nullptr, nullptr, 0, true);
  window->create();
  dirty = false;
}

// The window is deleted while the application set up by GuiTest still exists; in a skipped test it
// is still nullptr, and deleting that does nothing.
void MainWindowFixture::TearDown() {
  delete window;
  dirty = false;
  GuiTest::TearDown();
}

std::vector<MenuEntry> menu_entries(FXWindow* pane) {
  std::vector<MenuEntry> out;
  for (FXWindow* w = pane->getFirst(); w; w = w->getNext()) {
    if (w->isMemberOf(FXMETACLASS(FXMenuSeparator)))
      out.push_back({"-", 0});
    else if (w->isMemberOf(FXMETACLASS(FXMenuCommand)))
      out.push_back({static_cast<FXMenuCommand*>(w)->getText().text(), w->getSelector()});
  }
  return out;
}

// Walks depth-first, parent before children. After an item with no children, the loop climbs
// parents until one has a next sibling, lowering depth once per climb. Climbing above the top
// level yields null and ends the walk. Example: for A{B}, C it visits A 0, B 1, C 0.
void for_each_item(CustomFXTreeList& list, const std::function<void(CustomFXTreeItem*, int)>& visit) {
  int depth = 0;
  CustomFXTreeItem* item = list.getFirstItem();
  while (item) {
    visit(item, depth);
    if (item->getFirst()) {
      item = item->getFirst();
      ++depth;
      continue;
    }
    while (item && !item->getNext()) {
      item = item->getParent();
      --depth;
    }
    if (item) item = item->getNext();
  }
}

CustomFXTreeItem* add_dir(CustomFXTreeList& list, CustomFXTreeItem* parent, const char* name, FXulong size,
                          const char* comment) {
  vn_dir* d = list.get_store().make<vn_dir>();
  d->name = list.get_store().text(name);
  d->comment = list.get_store().text(comment);
  d->size = size;
  return list.appendItem(parent, record_label(d), dir_icon, dir_icon, d);
}

CustomFXTreeItem* add_file(CustomFXTreeList& list, CustomFXTreeItem* parent, const char* name, FXulong size,
                           bool checked, const char* comment) {
  vn_file* f = list.get_store().make<vn_file>();
  f->name = list.get_store().text(name);
  f->comment = list.get_store().text(comment);
  f->size = size;
  f->checked = checked;
  FXIcon* icon = file_mark_icon(checked);
  return list.appendItem(parent, record_label(f), icon, icon, f);
}
