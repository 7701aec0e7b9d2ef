#ifndef VANTIS_TESTS_TEST_SUPPORT_H
#define VANTIS_TESTS_TEST_SUPPORT_H

// Helpers shared by the test sources: reading captured log lines and written
// files, running a walk on a small stack, a created main window, and
// catalogue entries built as the loader would leave them.

#include <fx.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "gui_harness.h"
#include "utils/gfx/GraphicsProvider.h"

class CustomFXTreeItem;
class CustomFXTreeList;
class MainWindow;

// The message parts of the log lines in captured standard output.
std::vector<std::string> log_messages(const std::string& captured_stdout);

// The bytes of a file; empty when it cannot be read.
std::string read_bytes(const std::string& path);

// The decompressed contents of a gzip file; "<cannot open>" when it cannot be
// opened, so that a missing file never equals an expected document.
std::string gunzip(const std::string& path);

// Runs fn on a thread whose stack holds stack_bytes, and waits for it: a walk
// that recursed once per level of a deep catalogue would overflow it.
void run_on_small_stack(const std::function<void()>& fn, size_t stack_bytes);

// Fixture for tests of a real, created main window whose start-up self-check
// passes at once. Each test starts with a clean catalogue (dirty unset).
class MainWindowFixture : public GuiTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  GraphicsProvider gfx;
  MainWindow* window = nullptr;
};

// One entry of a menu pane: its text and message id, or "-" and 0 for a
// separator.
struct MenuEntry {
  std::string text;
  FXSelector id;
  bool operator==(const MenuEntry& o) const { return text == o.text && id == o.id; }
};

// The commands and separators of a menu pane, in order.
std::vector<MenuEntry> menu_entries(FXWindow* pane);

// Calls visit(item, depth) for every item of list in document order, depth 0
// at the top level; follows the items' links, so any depth will do.
void for_each_item(CustomFXTreeList& list, const std::function<void(CustomFXTreeItem*, int)>& visit);

// Appends a directory or a file entry below parent (nullptr: at the top) of
// list, its record in the list's store, with the label and icons the loader
// gives it.
CustomFXTreeItem* add_dir(CustomFXTreeList& list, CustomFXTreeItem* parent, const char* name, FXulong size = 0,
                          const char* comment = "");
CustomFXTreeItem* add_file(CustomFXTreeList& list, CustomFXTreeItem* parent, const char* name, FXulong size = 0,
                           bool checked = false, const char* comment = "");

#endif
