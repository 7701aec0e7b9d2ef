/*
 * Joins an optional "*", the name and, for a non-empty file, " — " and that path's last component.
 */
#include "window_title.h"

FXString window_title(const FXString& name, const FXString& file, bool unsaved) {
  FXString title = unsaved ? "*" : "";
  title.append(name);
  if (!file.empty()) {
    title.append(" — ");
    title.append(FXPath::name(file));
  }
  return title;
}
