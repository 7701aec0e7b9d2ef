#ifndef VANTIS_STATS_WINDOW_H
#define VANTIS_STATS_WINDOW_H

#include <fx.h>

#include <vector>

#include "catalogue/CatalogueStats.h"

class CatalogueView;
class CustomFXTreeItem;
class FileList;
class RgbImage;

// The figures of the whole catalogue or of the directory selected in the
// tree (CatalogueStats): the numbers of directories, files and empty
// directories and the deepest path; the files by extension as a table
// sortable by any column and the twenty with the most bytes as bars; a bar
// per year of modification; the hundred largest files, each shown in the
// main window by a double-click or Return.
//
// Not modal; there is one, owned by the main window, which shows it again
// and again and gives it the directory selected at that moment. It keeps
// tree items of the catalogue: catalogue_replaced() must be called before
// they are deleted. GUI thread only.
class StatsWindow : public FXDialogBox {
  FXDECLARE(StatsWindow)

 protected:
  StatsWindow() {}

 public:
  // Bars of the extensions with the most bytes.
  static constexpr size_t CHART_EXTENSIONS = 20;

  FXVerticalFrame* vert = nullptr;
  FXPopup* pop_scope = nullptr;
  FXOptionMenu* optm_scope = nullptr;
  FXLabel* lab_scope = nullptr;
  FXLabel* lab_counts = nullptr;
  FXLabel* lab_deepest = nullptr;
  FXTabBook* tabs = nullptr;
  FileList* extensions = nullptr;
  FXImageView* extension_chart = nullptr;
  FXImageView* year_chart = nullptr;
  FileList* largest = nullptr;
  FXButton* btn_close = nullptr;

  enum {
    ID_SCOPE = FXDialogBox::ID_LAST,
    ID_EXTENSIONS_HEADER,
    ID_LARGEST,
    ID_LAST
  };

  StatsWindow(FXWindow* owner, CatalogueView* view);
  virtual ~StatsWindow();

  // Shows the window, raised, with the figures counted afresh; selected is
  // the directory the tree's selection is in (null: none).
  void open(CustomFXTreeItem* selected);
  // Forgets the figures and the selected directory.
  void catalogue_replaced();

  const CatalogueStats& figures() const { return stats; }
  // The extension table's rows in the order shown.
  const std::vector<CatalogueStats::Group>& extension_rows() const { return ext_rows; }
  // Whether the figures are of the selected directory (else of the whole
  // catalogue).
  bool of_selection() const;

  // Counting
  long on_scope(FXObject*, FXSelector, void*);
  long on_close(FXObject*, FXSelector, void*);

  // The tables
  long on_extensions_header(FXObject*, FXSelector, void*);
  long on_largest_doubleclick(FXObject*, FXSelector, void*);
  long on_largest_key(FXObject*, FXSelector, void*);

 private:
  void count();
  void show_counts();
  void sort_extensions();
  void fill_extensions();
  void draw_charts();
  void fill_largest();
  // Puts picture into view as its image, in place of the one before.
  void show_chart(FXImageView* view, const RgbImage& picture);
  void show_largest(FXint row);

  CatalogueView* view = nullptr;
  CustomFXTreeItem* selected = nullptr;
  CatalogueStats stats;
  std::vector<CatalogueStats::Group> ext_rows;
  FXint sort_column = -1;
  bool sort_ascending = true;
};

#endif
