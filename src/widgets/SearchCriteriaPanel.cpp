/*
 * Builds a two-column grid of labels and controls for search criteria and turns their state into a
 * SearchCriteria. The constructor always binds the text fields to target and sel; the option menus
 * and check boxes are bound only when live is set. read_fields copies the controls in a fixed
 * order and stops at the first size or day field that does not parse. read reports that field to
 * the user, and read_quietly only returns the outcome.
 */
#include "widgets/SearchCriteriaPanel.h"

#include "catalogue/search_input.h"
#include "i18n/i18n.h"

FXIMPLEMENT(SearchCriteriaPanel, FXMatrix, NULL, 0)

namespace {

FXLabel* row_label(FXComposite* p, int text) {
  return new FXLabel(p, getstring(text), NULL, LABEL_NORMAL | JUSTIFY_LEFT | LAYOUT_CENTER_Y | LAYOUT_FILL_X);
}

FXHorizontalFrame* row_frame(FXComposite* p) {
  return new FXHorizontalFrame(p, LAYOUT_FILL_X | LAYOUT_FILL_COLUMN, 0, 0, 0, 0, 0, 0, 0, 0, 6, 0);
}

}  // namespace

SearchCriteriaPanel::SearchCriteriaPanel(FXComposite* p, FXObject* target, FXSelector sel, bool live)
    : FXMatrix(p, 2, MATRIX_BY_COLUMNS | LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 8, 4) {
  // Without TEXTFIELD_ENTER_ONLY a field also notifies on every keystroke, which a live search
  // needs.
  const FXuint typing = live ? 0 : TEXTFIELD_ENTER_ONLY;
  // Menus and boxes tell their changes only to a search that follows them.
  FXObject* change_target = live ? target : NULL;
  const FXSelector change_sel = live ? sel : 0;
  // The four bound fields share one width of 14 columns and the same notification as the pattern
  // field.
  auto bound_field = [&](FXComposite* row) {
    return new FXTextField(row, 14, target, sel, typing | FRAME_SUNKEN | FRAME_THICK | LAYOUT_CENTER_Y);
  };

  // Each row is a label in the first column and a control or row frame in the second. The matrix
  // fills two columns, so every row must add exactly two children.
  row_label(this, 208);
  txt_pattern = new FXTextField(this, 40, target, sel,
                                typing | FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_COLUMN);

  row_label(this, 96);
  FXHorizontalFrame* type_row = row_frame(this);
  pop_type = new FXPopup(this);
  new FXOption(pop_type, getstring(97), NULL, NULL, 0, JUSTIFY_HZ_APART | ICON_AFTER_TEXT);
  new FXOption(pop_type, getstring(98), NULL, NULL, 0, JUSTIFY_HZ_APART | ICON_AFTER_TEXT);
  optm_type = new FXOptionMenu(type_row, pop_type,
                               LAYOUT_CENTER_Y | FRAME_RAISED | FRAME_THICK | JUSTIFY_HZ_APART | ICON_AFTER_TEXT);
  // Index 0 is read back as a mask; read_fields maps any other index to a regular expression.
  optm_type->setCurrentNo(0);
  optm_type->setTarget(change_target);
  optm_type->setSelector(change_sel);
  chk_case = new FXCheckButton(type_row, getstring(209), change_target, change_sel,
                               CHECKBUTTON_NORMAL | LAYOUT_CENTER_Y);

  row_label(this, 210);
  FXHorizontalFrame* kind_row = row_frame(this);
  pop_kind = new FXPopup(this);
  // The order of the three options, 0, 1 and 2, is the order in which read_fields maps them to
  // files, directories and both.
  for (int text : {211, 212, 213})
    new FXOption(pop_kind, getstring(text), NULL, NULL, 0, JUSTIFY_HZ_APART | ICON_AFTER_TEXT);
  optm_kind = new FXOptionMenu(kind_row, pop_kind,
                               LAYOUT_CENTER_Y | FRAME_RAISED | FRAME_THICK | JUSTIFY_HZ_APART | ICON_AFTER_TEXT);
  optm_kind->setCurrentNo(0);
  optm_kind->setTarget(change_target);
  optm_kind->setSelector(change_sel);

  row_label(this, 214);
  FXHorizontalFrame* size_row = row_frame(this);
  txt_min_size = bound_field(size_row);
  new FXLabel(size_row, getstring(215), NULL, LABEL_NORMAL | LAYOUT_CENTER_Y);
  txt_max_size = bound_field(size_row);
  new FXLabel(size_row, getstring(216), NULL, LABEL_NORMAL | LAYOUT_CENTER_Y);

  row_label(this, 217);
  FXHorizontalFrame* date_row = row_frame(this);
  txt_newer = bound_field(date_row);
  new FXLabel(date_row, getstring(215), NULL, LABEL_NORMAL | LAYOUT_CENTER_Y);
  txt_older = bound_field(date_row);
  new FXLabel(date_row, getstring(218), NULL, LABEL_NORMAL | LAYOUT_CENTER_Y);

  // An empty frame fills the label column so the check boxes land in the second column.
  new FXFrame(this, FRAME_NONE, 0, 0, 0, 0, 0, 0, 0, 0);
  FXHorizontalFrame* check_row = row_frame(this);
  chk_marked = new FXCheckButton(check_row, getstring(219), change_target, change_sel,
                                 CHECKBUTTON_NORMAL | LAYOUT_CENTER_Y);
  chk_commented = new FXCheckButton(check_row, getstring(220), change_target, change_sel,
                                    CHECKBUTTON_NORMAL | LAYOUT_CENTER_Y);
  chk_comment_matches = new FXCheckButton(check_row, getstring(221), change_target, change_sel,
                                          CHECKBUTTON_NORMAL | LAYOUT_CENTER_Y);
}

// The popups are top-level windows of their own: their owner does not
// delete them.
SearchCriteriaPanel::~SearchCriteriaPanel() {
  delete pop_type;
  delete pop_kind;
}

FXTextField* SearchCriteriaPanel::read_fields(SearchCriteria& c) const {
  c.pattern = txt_pattern->getText();
  c.type = optm_type->getCurrentNo() == 0 ? PatternType::MASK : PatternType::REGEX;
  c.match_case = chk_case->getCheck() == TRUE;
  const FXint kind = optm_kind->getCurrentNo();
  // Every index above 1 reads as BOTH.
  c.kind = kind == 0 ? SearchCriteria::Kind::FILES
                     : kind == 1 ? SearchCriteria::Kind::DIRECTORIES : SearchCriteria::Kind::BOTH;
  c.only_marked = chk_marked->getCheck() == TRUE;
  c.only_commented = chk_commented->getCheck() == TRUE;
  c.comment_matches = chk_comment_matches->getCheck() == TRUE;
  // A field that is empty or holds only whitespace sets no bound and is never parsed.
  c.has_min_size = !txt_min_size->getText().trim().empty();
  // Returns on the first bad field, so later fields are not read and criteria keeps whatever it
  // held for them.
  if (c.has_min_size && !parse_size_bound(txt_min_size->getText(), c.min_size)) return txt_min_size;
  c.has_max_size = !txt_max_size->getText().trim().empty();
  if (c.has_max_size && !parse_size_bound(txt_max_size->getText(), c.max_size)) return txt_max_size;
  // parse_day fills two outputs. The newer bound keeps the first and the older bound keeps the
  // second; the other output goes into a local that is dropped.
  FXint day_end = 0;
  c.has_newer = !txt_newer->getText().trim().empty();
  if (c.has_newer && !parse_day(txt_newer->getText(), c.newer, day_end)) return txt_newer;
  FXint day_start = 0;
  c.has_older = !txt_older->getText().trim().empty();
  if (c.has_older && !parse_day(txt_older->getText(), day_start, c.older)) return txt_older;
  return nullptr;
}

bool SearchCriteriaPanel::read_quietly(SearchCriteria& criteria) const { return read_fields(criteria) == nullptr; }

bool SearchCriteriaPanel::read(SearchCriteria& criteria) {
  FXTextField* wrong = read_fields(criteria);
  if (!wrong) return true;
  // The message is passed as a %s argument, so its text is never read as a format.
  FXMessageBox::error(this, MBOX_OK, getstring(1), "%s", getstring(229));
  wrong->setFocus();
  wrong->selectAll();
  return false;
}
