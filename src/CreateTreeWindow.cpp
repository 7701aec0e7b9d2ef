/*
 * Drives a directory scan from a dialog. on_start checks the folder and builds the options; for an
 * update it also builds a CatalogueUpdate filled from the old tree's entries, then it starts a
 * CatalogueScan and arms a timer. on_tick refreshes the counts every TICK_MS and re-arms itself
 * until the scan reports finished. It then joins the scan and either shows an error or keeps the
 * scan in finished_scan and accepts the dialog. Before the dialog can go, Abandon, Close, Cancel
 * and the close box all cancel and join any running scan, and set_scanning keeps the controls in
 * step with it.
 */
#include "CreateTreeWindow.h"

#include <cstring>

#include "catalogue/CatalogueScan.h"
#include "catalogue/CatalogueUpdate.h"
#include "catalogue/display_text.h"
#include "catalogue/tree_table.h"
#include "debug.h"
#include "i18n/i18n.h"
#include "scan/SourceProbe.h"
#include "widgets/CustomFXTreeItem.h"

FXDEFMAP(CreateTreeWindow) CreateTreeWindowMap[] = {
    FXMAPFUNC(SEL_COMMAND, CreateTreeWindow::ID_CHOOSE, CreateTreeWindow::on_choose),
    FXMAPFUNC(SEL_COMMAND, CreateTreeWindow::ID_START, CreateTreeWindow::on_start),
    FXMAPFUNC(SEL_COMMAND, CreateTreeWindow::ID_PAUSE, CreateTreeWindow::on_pause),
    FXMAPFUNC(SEL_COMMAND, CreateTreeWindow::ID_ABANDON, CreateTreeWindow::on_abandon),
    FXMAPFUNC(SEL_TIMEOUT, CreateTreeWindow::ID_TICK, CreateTreeWindow::on_tick),
    FXMAPFUNC(SEL_COMMAND, CreateTreeWindow::ID_CLOSE_DIALOG, CreateTreeWindow::on_close_dialog),
    FXMAPFUNC(SEL_COMMAND, FXDialogBox::ID_CANCEL, CreateTreeWindow::on_cancel),
    FXMAPFUNC(SEL_CLOSE, 0, CreateTreeWindow::on_cancel),
};

FXIMPLEMENT(CreateTreeWindow, FXDialogBox, CreateTreeWindowMap, ARRAYNUMBER(CreateTreeWindowMap))

namespace {
// Formats a count with the tree items' size formatter, which fills text and returns it.
FXString grouped(FXulong value) {
  FXString text;
  return CustomFXTreeItem::getSizeString(value, text);
}
}  // namespace

// Used only by FOX's object factory; every widget pointer stays null.
CreateTreeWindow::CreateTreeWindow() {}

CreateTreeWindow::CreateTreeWindow(FXWindow* owner, ScanFileSystem* fs)
    : FXDialogBox(owner, getstring(63), DECOR_TITLE | DECOR_BORDER | DECOR_CLOSE, 0, 0, 0, 0, 10, 10, 10, 10, 4, 4),
      fs(fs) {
  FXVerticalFrame* rows = new FXVerticalFrame(this, LAYOUT_FILL, 0, 0, 0, 0, 4, 4, 4, 4, 4, 6);
  new FXLabel(rows, getstring(61), NULL, LABEL_NORMAL | JUSTIFY_LEFT, 0, 0, 0, 0, 2, 2, 2, 2);
  FXHorizontalFrame* folder = new FXHorizontalFrame(rows, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
  folder_field = new FXTextField(folder, 40, NULL, 0, TEXTFIELD_NORMAL | FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X,
                                 0, 0, 0, 0, 2, 2, 2, 2);
  choose_button = new FXButton(folder, FXString(getstring(69)) + "\t" + getstring(65), NULL, this, ID_CHOOSE,
                               BUTTON_NORMAL, 0, 0, 0, 0, 6, 6, 2, 2);
  // Empty directories are kept and the library box is ticked by default; checksums start off.
  empty_dirs_check = new FXCheckButton(rows, getstring(62), NULL, 0, CHECKBUTTON_NORMAL, 0, 0, 0, 0, 2, 2, 2, 2);
  empty_dirs_check->setCheck(TRUE);
  checksums_check = new FXCheckButton(rows, getstring(316), NULL, 0, CHECKBUTTON_NORMAL, 0, 0, 0, 0, 2, 2, 2, 2);
  library_check = new FXCheckButton(rows, getstring(388), NULL, 0, CHECKBUTTON_NORMAL, 0, 0, 0, 0, 2, 2, 2, 2);
  library_check->setCheck(TRUE);

  // Two columns, a label and a right-aligned value, so the counts stay aligned as they grow.
  FXMatrix* counts = new FXMatrix(rows, 2, MATRIX_BY_COLUMNS | LAYOUT_FILL_X, 0, 0, 0, 0, 2, 2, 4, 4, 12, 2);
  new FXLabel(counts, getstring(67), NULL, LABEL_NORMAL | JUSTIFY_LEFT);
  dirs_value = new FXLabel(counts, "0", NULL, LABEL_NORMAL | JUSTIFY_RIGHT | LAYOUT_FILL_COLUMN | LAYOUT_FILL_X);
  new FXLabel(counts, getstring(68), NULL, LABEL_NORMAL | JUSTIFY_LEFT);
  files_value = new FXLabel(counts, "0", NULL, LABEL_NORMAL | JUSTIFY_RIGHT | LAYOUT_FILL_COLUMN | LAYOUT_FILL_X);

  new FXHorizontalSeparator(rows, SEPARATOR_GROOVE | LAYOUT_FILL_X);
  FXHorizontalFrame* buttons = new FXHorizontalFrame(rows, LAYOUT_FILL_X | PACK_UNIFORM_WIDTH, 0, 0, 0, 0, 0, 0, 0, 0,
                                                     6, 4);
  start_button = new FXButton(buttons, getstring(63), NULL, this, ID_START, BUTTON_NORMAL | BUTTON_INITIAL | BUTTON_DEFAULT,
                              0, 0, 0, 0, 8, 8, 3, 3);
  // Wide enough for either of its two texts.
  pause_button = new FXButton(buttons, getstring(70), NULL, this, ID_PAUSE, BUTTON_NORMAL, 0, 0, 0, 0, 8, 8, 3, 3);
  abandon_button = new FXButton(buttons, getstring(66), NULL, this, ID_ABANDON, BUTTON_NORMAL, 0, 0, 0, 0, 8, 8, 3, 3);
  close_button =
      new FXButton(buttons, getstring(64), NULL, this, ID_CLOSE_DIALOG, BUTTON_NORMAL, 0, 0, 0, 0, 8, 8, 3, 3);
  // Starts idle: the folder, options, Start and Close are live, while Pause and Abandon are not.
  set_scanning(false);
}

// A timer still armed would fire at a deleted object, so it is removed here.
CreateTreeWindow::~CreateTreeWindow() { getApp()->removeTimeout(this, ID_TICK); }

// Sets what on_start reads: update_tree switches it into update mode, and update_source is
// compared with the folder's file system. The recorded path becomes the starting folder, and the
// checksum box follows the old catalogue.
void CreateTreeWindow::prepare_update(CustomFXTreeList* old_tree, const CatalogueSource& recorded, bool checksums) {
  update_tree = old_tree;
  update_source = recorded;
  setTitle(getstring(315));
  start_button->setText(getstring(315));
  folder_field->setText(recorded.path);
  checksums_check->setCheck(checksums ? TRUE : FALSE);
  // An update keeps the catalogue where it is: the library already knows
  // it, or was not asked to.
  library_check->setCheck(FALSE);
  library_check->hide();
}

//
// Choosing and starting
//

long CreateTreeWindow::on_choose(FXObject*, FXSelector, void*) {
  // The field's text is the chooser's starting directory; an empty result means the chooser was
  // cancelled, and the field is left as it was.
  FXString dir = FXDirDialog::getOpenDirectory(this, getstring(65), folder_field->getText());
  if (!dir.empty()) folder_field->setText(dir);
  return 1;
}

long CreateTreeWindow::on_start(FXObject*, FXSelector, void*) {
  // running is set from a successful start until the scan is joined or dropped, so a second Start
  // during a scan does nothing.
  if (running) return 1;
  const FXString folder = folder_field->getText();
  // An empty folder starts nothing; focus goes back to the field instead of an error box.
  if (folder.empty()) {
    folder_field->setFocus();
    return 1;
  }
  // For an update, a folder on another file system needs the user's yes first.
  if (update_tree && !may_update(folder)) return 1;
  ScanOptions options;
  options.keep_empty_dirs = empty_dirs_check->getCheck() == TRUE;
  // The old entries are copied into an EntryTable here, on the GUI thread, so the update works on
  // its own table rather than on the tree.
  if (update_tree) {
    std::unique_ptr<EntryTable> old(new EntryTable);
    fill_table_from_tree(*update_tree, *old);
    running_update.reset(new CatalogueUpdate(std::move(old), true));
  }
  running.reset(new CatalogueScan(getApp(), fs));
  // running_update is null for a plain scan. If start fails, the scan object is dropped and the
  // controls stay idle.
  if (!running->start(folder.text(), options, checksums_check->getCheck() == TRUE, running_update.get())) {
    running.reset();
    FXMessageBox::error(this, MBOX_OK, getstring(1), "%s", getstring(87));
    return 1;
  }
  // Counts are shown at once, then refreshed by on_tick every TICK_MS (100 ms).
  set_scanning(true);
  show_counts();
  getApp()->addTimeout(this, ID_TICK, TICK_MS);
  return 1;
}

bool CreateTreeWindow::may_update(const FXString& folder) {
  CatalogueSource now;
  // A non-zero probe result, or a folder on the recorded file system, lets the scan go ahead
  // without asking; only a successful probe that finds another file system leads to the question.
  if (SourceProbe().probe(folder.text(), now) != 0 || !SourceProbe::other_file_system(update_source, now))
    return true;
  FXString where;
  // The folder is made readable before it goes into the message, and an empty UUID for it shows as
  // "-".
  append_readable(where, folder.text(), static_cast<size_t>(folder.length()));
  FXString question;
  question.format(getstring(317), where.text(), now.fs_uuid.empty() ? "-" : now.fs_uuid.text(),
                  update_source.fs_uuid.text());
  // Only Yes lets the update scan this folder.
  return FXMessageBox::question(this, MBOX_YES_NO, getstring(11), "%s", question.text()) == MBOX_CLICKED_YES;
}

//
// While scanning
//

long CreateTreeWindow::on_pause(FXObject*, FXSelector, void*) {
  // A command that arrives with no scan running does nothing.
  if (!running) return 1;
  if (running->is_paused())
    running->resume();
  else
    running->pause();
  DBG_LOG(running->is_paused() ? "scan paused" : "scan resumed");
  // The text is chosen from is_paused() after the toggle, so it matches the scan's state: string
  // 71 while paused, 70 otherwise.
  pause_button->setText(getstring(running->is_paused() ? 71 : 70));
  return 1;
}

long CreateTreeWindow::on_abandon(FXObject*, FXSelector, void*) {
  abandon();
  return 1;
}

// Each tick is a single-shot timeout. It is re-armed here while the scan runs and stops once the
// scan reports finished.
long CreateTreeWindow::on_tick(FXObject*, FXSelector, void*) {
  if (!running) return 1;
  show_counts();
  if (!running->finished()) {
    getApp()->addTimeout(this, ID_TICK, TICK_MS);
    return 1;
  }
  // join waits for the worker thread, after which the counts are final; they are shown once more
  // so the last figures appear.
  running->join();
  show_counts();
  // running is emptied before set_scanning, so scanning() is false and the controls go idle
  // whatever the outcome.
  std::unique_ptr<CatalogueScan> ended = std::move(running);
  set_scanning(false);
  // Out of memory, or a root that could not be opened, shows an error and leaves the dialog open
  // for another try. A scan that ended without being complete is dropped with no message.
  if (ended->out_of_memory()) {
    FXMessageBox::error(this, MBOX_OK, getstring(1), "%s", getstring(51));
  } else if (!ended->result().started) {
    FXString text = getstring(76);
    text.append("\n\n");
    // The message names the folder as typed in the field, made readable, followed by the system's
    // text for root_error.
    append_readable(text, folder_field->getText().text(), static_cast<size_t>(folder_field->getText().length()));
    text.append(": ");
    text.append(std::strerror(ended->result().root_error));
    FXMessageBox::error(this, MBOX_OK, getstring(1), "%s", text.text());
  } else if (ended->complete()) {
    finished_scan = std::move(ended);
    // Accepting ends execute() with a non-zero result; scan() and, for an update, update() then
    // hold the results.
    handle(this, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), NULL);
  }
  return 1;
}

// Without a running scan this does nothing. The pending tick is removed, cancel asks the worker to
// stop and join waits for it, so the scan object is freed only after its thread has ended.
void CreateTreeWindow::abandon() {
  if (!running) return;
  getApp()->removeTimeout(this, ID_TICK);
  running->cancel();
  running->join();
  DBG_LOG("scan abandoned");
  running.reset();
  set_scanning(false);
}

//
// Leaving
//

long CreateTreeWindow::on_close_dialog(FXObject* sender, FXSelector, void* ptr) {
  // Close goes the same way as Cancel and the close box.
  return on_cancel(sender, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), ptr);
}

// Abandons any scan first, then lets FXDialogBox end execute() with zero. The selector is
// rewritten so the base handler always sees a cancel command, whether this came from the button or
// from SEL_CLOSE.
long CreateTreeWindow::on_cancel(FXObject* sender, FXSelector, void* ptr) {
  abandon();
  return FXDialogBox::onCmdCancel(sender, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), ptr);
}

ScanCounts CreateTreeWindow::running_counts() const { return running ? running->counts() : ScanCounts(); }

void CreateTreeWindow::show_counts() {
  if (!running) return;
  const ScanCounts c = running->counts();
  dirs_value->setText(grouped(c.dirs));
  files_value->setText(grouped(c.files));
}

// The options and Start can be used only between scans, and Pause and Abandon only during one.
void CreateTreeWindow::set_scanning(bool on) {
  folder_field->setEditable(!on);
  if (on) {
    choose_button->disable();
    empty_dirs_check->disable();
    checksums_check->disable();
    library_check->disable();
    start_button->disable();
    close_button->disable();
    pause_button->enable();
    abandon_button->enable();
  } else {
    choose_button->enable();
    empty_dirs_check->enable();
    checksums_check->enable();
    library_check->enable();
    start_button->enable();
    close_button->enable();
    pause_button->disable();
    abandon_button->disable();
  }
  // Reset on every change, so a scan that was paused when it ended does not leave the button
  // showing text 71.
  pause_button->setText(getstring(70));
}
