#ifndef VANTIS_SEARCH_CRITERIA_PANEL_H
#define VANTIS_SEARCH_CRITERIA_PANEL_H

#include <fx.h>

#include "catalogue/SearchCriteria.h"

// The criteria of a search as the user gives them, the same in the search
// window and in the library window: the pattern, mask or regular
// expression, letter case, files or directories, size and modification day
// bounds, marked or commented entries only, and comments searched too.
//
// The fields tell target (with selector sel) when the user acts: the
// pattern and the bounds on Enter; with live set also at every key
// (SEL_CHANGED), and the option menus and check boxes whenever they change,
// so that a search can follow the typing.
class SearchCriteriaPanel : public FXMatrix {
  FXDECLARE(SearchCriteriaPanel)

 protected:
  SearchCriteriaPanel() {}

 public:
  FXTextField* txt_pattern = nullptr;
  FXPopup* pop_type = nullptr;
  FXOptionMenu* optm_type = nullptr;
  FXCheckButton* chk_case = nullptr;
  FXPopup* pop_kind = nullptr;
  FXOptionMenu* optm_kind = nullptr;
  FXTextField* txt_min_size = nullptr;
  FXTextField* txt_max_size = nullptr;
  FXTextField* txt_newer = nullptr;
  FXTextField* txt_older = nullptr;
  FXCheckButton* chk_marked = nullptr;
  FXCheckButton* chk_commented = nullptr;
  FXCheckButton* chk_comment_matches = nullptr;

  SearchCriteriaPanel(FXComposite* p, FXObject* target, FXSelector sel, bool live);
  virtual ~SearchCriteriaPanel();

  // The criteria in the fields. False after telling the user, in a message
  // box, that a bound is not well formed; that field then has the focus,
  // its text selected.
  bool read(SearchCriteria& criteria);
  // The same without a word to the user: false for a bound not well formed.
  bool read_quietly(SearchCriteria& criteria) const;

 private:
  // The first bound field that is not well formed, or null; criteria takes
  // every value read.
  FXTextField* read_fields(SearchCriteria& criteria) const;
};

#endif
