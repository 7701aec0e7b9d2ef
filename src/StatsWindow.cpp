/*
 * Builds and drives the statistics dialog. count() is the one path that refreshes it:
 * CatalogueStats counts either from the selected directory or from the whole catalogue, then the
 * extension table is re-sorted and refilled, both bar charts are redrawn, the largest-files table
 * is refilled and the labels are rewritten. The scope menu and open() both go through count(),
 * while catalogue_replaced() drops every figure and the stored tree item. The sort state
 * (sort_column, sort_ascending) survives recounts, so new figures keep the order last chosen by a
 * header click. Chart images are swapped only through show_chart(), which deletes the previous
 * image each time.
 */
#include "StatsWindow.h"

#include <fxkeys.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "CatalogueView.h"
#include "catalogue/display_text.h"
#include "catalogue/search_results.h"
#include "debug.h"
#include "i18n/i18n.h"
#include "visual/bar_chart.h"
#include "visual/file_kind.h"
#include "visual/size_text.h"
#include "widgets/CustomFXTreeItem.h"
#include "widgets/FileList.h"

FXDEFMAP(StatsWindow) StatsWindowMap[] = {
    FXMAPFUNC(SEL_COMMAND, StatsWindow::ID_SCOPE, StatsWindow::on_scope),
    FXMAPFUNC(SEL_COMMAND, FXDialogBox::ID_CANCEL, StatsWindow::on_close),
    FXMAPFUNC(SEL_CLOSE, 0, StatsWindow::on_close),
    FXMAPFUNC(SEL_COMMAND, StatsWindow::ID_EXTENSIONS_HEADER, StatsWindow::on_extensions_header),
    FXMAPFUNC(SEL_DOUBLECLICKED, StatsWindow::ID_LARGEST, StatsWindow::on_largest_doubleclick),
    FXMAPFUNC(SEL_KEYPRESS, StatsWindow::ID_LARGEST, StatsWindow::on_largest_key),
};

FXIMPLEMENT(StatsWindow, FXDialogBox, StatsWindowMap, ARRAYNUMBER(StatsWindowMap))

namespace {

// The charts are drawn this wide; the views scroll when they are narrower.
const int CHART_WIDTH = 760;
const FXColor YEAR_COLOUR = FXRGB(72, 132, 208);
// Charts start in the upper left corner of their views.
const FXuint CHART_OPTIONS = IMAGEVIEW_TOP | IMAGEVIEW_LEFT | FRAME_SUNKEN | LAYOUT_FILL;

// Converts grouped_number()'s std::string into an FXString for the toolkit's text calls.
FXString grouped(FXulong value) { return grouped_number(value).c_str(); }

// "12,3 %".
std::string percent_text(double share) {
  char text[32];
  // Rounds to tenths of a percent. For example, a share of 0.1234 gives 123.4 + 0.5 = 123.9,
  // truncated to 123 tenths and printed as "12,3 %"; the decimal comma is written by hand, not
  // taken from the locale.
  const long tenths = static_cast<long>(share * 1000 + 0.5);
  std::snprintf(text, sizeof text, "%ld,%ld %%", tenths / 10, tenths % 10);
  return text;
}

std::string extension_label(const std::string& ext) {
  // Files without an extension get a label of their own (string 262) instead of a lone dot.
  if (ext.empty()) return getstring(262);
  return std::string(".") + readable_text(ext.c_str(), REPLACEMENT_MARK).text();
}

// Year 0 is shown with string 263 instead of a number.
std::string year_label(int year) { return year ? std::to_string(year) : std::string(getstring(263)); }

// Wraps each list in a sunken frame with no padding. The extension table is given selector 0,
// since the only input of it that is handled is the header click, which is redirected in the
// constructor.
FileList* table(FXComposite* p, FXObject* target, FXSelector sel) {
  FXVerticalFrame* frame = new FXVerticalFrame(p, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0);
  return new FileList(frame, target, sel, ICONLIST_DETAILED | ICONLIST_BROWSESELECT | LAYOUT_FILL);
}

}  // namespace

StatsWindow::StatsWindow(FXWindow* owner, CatalogueView* view_)
    : FXDialogBox(owner, getstring(251), DECOR_ALL, 0, 0, 820, 640, 10, 10, 10, 10, 4, 4), view(view_) {
  vert = new FXVerticalFrame(this, LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0, 4, 6);
  FXHorizontalFrame* scope_row = new FXHorizontalFrame(vert, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 6, 0);
  new FXLabel(scope_row, getstring(272), NULL, LABEL_NORMAL | LAYOUT_CENTER_Y);
  pop_scope = new FXPopup(this);
  // Entry 0 is the whole catalogue and entry 1 the selection; of_selection() depends on this
  // order.
  for (int text : {252, 253})
    new FXOption(pop_scope, getstring(text), NULL, this, ID_SCOPE, JUSTIFY_HZ_APART | ICON_AFTER_TEXT);
  optm_scope = new FXOptionMenu(scope_row, pop_scope,
                                LAYOUT_CENTER_Y | FRAME_RAISED | FRAME_THICK | JUSTIFY_HZ_APART | ICON_AFTER_TEXT);
  lab_scope = new FXLabel(scope_row, FXString(), NULL, LABEL_NORMAL | LAYOUT_CENTER_Y | LAYOUT_FILL_X | JUSTIFY_LEFT);
  lab_counts = new FXLabel(vert, FXString(), NULL, LABEL_NORMAL | JUSTIFY_LEFT | LAYOUT_FILL_X);
  lab_deepest = new FXLabel(vert, FXString(), NULL, LABEL_NORMAL | JUSTIFY_LEFT | LAYOUT_FILL_X);

  tabs = new FXTabBook(vert, NULL, 0, TABBOOK_NORMAL | LAYOUT_FILL);
  new FXTabItem(tabs, getstring(256));
  FXVerticalFrame* ext_page = new FXVerticalFrame(tabs, FRAME_RAISED | LAYOUT_FILL, 0, 0, 0, 0, 6, 6, 6, 6, 0, 6);
  FXSplitter* ext_split = new FXSplitter(ext_page, SPLITTER_VERTICAL | SPLITTER_TRACKING | LAYOUT_FILL);
  extensions = table(ext_split, this, 0);
  extensions->appendHeader(getstring(259), NULL, 180);
  extensions->appendHeader(getstring(260), NULL, 110);
  extensions->appendHeader(getstring(38), NULL, 160);
  extensions->appendHeader(getstring(261), NULL, 90);
  // The list keeps resizing its columns; a click on a caption sorts.
  extensions->getHeader()->setTarget(this);
  // on_extensions_header() receives the clicked column's index in ptr.
  extensions->getHeader()->setSelector(ID_EXTENSIONS_HEADER);
  extension_chart = new FXImageView(ext_split, NULL, NULL, 0, CHART_OPTIONS);
  // Gives the table the upper 200 pixels; the chart below takes the rest of the page.
  ext_split->setSplit(0, 200);

  new FXTabItem(tabs, getstring(257));
  FXVerticalFrame* year_page = new FXVerticalFrame(tabs, FRAME_RAISED | LAYOUT_FILL, 0, 0, 0, 0, 6, 6, 6, 6);
  year_chart = new FXImageView(year_page, NULL, NULL, 0, CHART_OPTIONS);

  new FXTabItem(tabs, getstring(258));
  FXVerticalFrame* largest_page = new FXVerticalFrame(tabs, FRAME_RAISED | LAYOUT_FILL, 0, 0, 0, 0, 6, 6, 6, 6);
  largest = table(largest_page, this, ID_LARGEST);
  largest->appendHeader(getstring(37), NULL, 200);
  largest->appendHeader(getstring(225), NULL, 330);
  largest->appendHeader(getstring(38), NULL, 110);
  largest->appendHeader(getstring(39), NULL, 150);

  FXHorizontalFrame* buttonbox = new FXHorizontalFrame(vert, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 6, 0);
  btn_close = new FXButton(buttonbox, getstring(12), NULL, this, FXDialogBox::ID_CANCEL,
                           BUTTON_DEFAULT | FRAME_RAISED | FRAME_THICK | LAYOUT_RIGHT, 0, 0, 0, 0, 12, 12, 2, 2);
}

// The popup is a top-level window of its own and the images are not owned
// by their views.
StatsWindow::~StatsWindow() {
  delete pop_scope;
  delete extension_chart->getImage();
  delete year_chart->getImage();
}

void StatsWindow::open(CustomFXTreeItem* selected_dir) {
  // selected must be stored before count(), which reads it through of_selection().
  selected = selected_dir;
  count();
  if (shown())
    raise();
  else
    show(PLACEMENT_OWNER);
}

void StatsWindow::catalogue_replaced() {
  // Clearing selected first makes of_selection() false, so show_counts() below reads no path from
  // a tree item that is about to be deleted.
  selected = nullptr;
  stats = CatalogueStats();
  ext_rows.clear();
  // FALSE keeps the list from sending delete notifications to its target while it is emptied.
  extensions->clearItems(FALSE);
  largest->clearItems(FALSE);
  // Empty pictures make show_chart() delete the old images and leave both views without an image.
  show_chart(extension_chart, RgbImage());
  show_chart(year_chart, RgbImage());
  show_counts();
}

// The selection scope counts only when a directory is selected; otherwise the whole catalogue is
// counted, even while the menu shows entry 1.
bool StatsWindow::of_selection() const { return optm_scope->getCurrentNo() == 1 && selected; }

//
// Counting
//

long StatsWindow::on_scope(FXObject*, FXSelector, void*) {
  count();
  return 1;
}

long StatsWindow::on_close(FXObject*, FXSelector, void*) {
  hide();
  return 1;
}

void StatsWindow::count() {
  // Nothing between here and endWaitCursor() returns early, so the begin and end calls stay
  // balanced.
  getApp()->beginWaitCursor();
  // Counting starts from the selected directory's first child, or from the view's first entry for
  // the whole catalogue.
  stats.count(of_selection() ? selected->getFirst() : view->first_entry());
  DBG_LOG("statistics: %llu directories, %llu files", static_cast<unsigned long long>(stats.directories()),
          static_cast<unsigned long long>(stats.files()));
  // sort_extensions() takes a fresh copy of the groups and refills the table, so the column order
  // last chosen is applied to the new figures.
  sort_extensions();
  draw_charts();
  fill_largest();
  show_counts();
  getApp()->endWaitCursor();
}

void StatsWindow::show_counts() {
  // The path label stays empty when the figures are catalogue-wide.
  FXString scope = of_selection() ? readable_text(entry_path(selected).text()) : FXString();
  lab_scope->setText(scope);
  FXString text;
  text.format(getstring(254), grouped(stats.directories()).text(), grouped(stats.files()).text(),
              grouped(stats.empty_directories()).text(), short_size(stats.bytes()).c_str());
  lab_counts->setText(text);
  FXString deepest;
  // The deepest-path line is left blank when stats has no deepest entry.
  if (stats.deepest())
    deepest.format(getstring(255), grouped(static_cast<FXulong>(stats.deepest_depth())).text(),
                   readable_text(entry_path(stats.deepest()).text()).text());
  lab_deepest->setText(deepest);
}

//
// The tables
//

void StatsWindow::fill_extensions() {
  // Rows are built in ext_rows order and appended in one call after the list is cleared, so the
  // table shows exactly the order sort_extensions() produced.
  std::vector<FXIconItem*> rows;
  for (const CatalogueStats::Group& g : ext_rows) {
    // Columns are tab-separated in header order: extension, files, bytes and share.
    FXString text = extension_label(g.extension).c_str();
    text.append('\t');
    text.append(grouped(g.files));
    text.append('\t');
    text.append(grouped(g.bytes));
    text.append('\t');
    text.append(percent_text(stats.share(g.bytes)).c_str());
    rows.push_back(new FXIconItem(text));
  }
  extensions->clearItems(FALSE);
  extensions->append_rows(rows);
}

long StatsWindow::on_extensions_header(FXObject*, FXSelector, void* ptr) {
  const FXint column = static_cast<FXint>(reinterpret_cast<FXival>(ptr));
  // A column index outside the header's range is ignored.
  if (column < 0 || column >= extensions->getNumHeaders()) return 1;
  // A click on the current column flips the direction, and a click on any other column starts
  // ascending. For example, a first click on column 2 sorts ascending by bytes, and a second click
  // on it sorts descending.
  sort_ascending = column == sort_column ? !sort_ascending : true;
  sort_column = column;
  for (FXint i = 0; i < extensions->getNumHeaders(); ++i)
    extensions->getHeader()->setArrowDir(i, i == sort_column ? (sort_ascending ? TRUE : FALSE) : MAYBE);
  sort_extensions();
  return 1;
}

// Most bytes first until a caption is clicked; the share is the bytes'
// share, so both columns sort alike.
void StatsWindow::sort_extensions() {
  // While sort_column is still -1, no sort runs and ext_rows keeps by_extension()'s order.
  ext_rows = stats.by_extension();
  const FXint column = sort_column;
  auto before = [column](const CatalogueStats::Group& a, const CatalogueStats::Group& b) {
    // Column 0 compares the extensions as std::string, byte by byte.
    if (column == 0) return a.extension < b.extension;
    // The files column falls back to bytes on a tie; columns 2 and 3 compare bytes directly.
    if (column == 1 && a.files != b.files) return a.files < b.files;
    return a.bytes < b.bytes;
  };
  // stable_sort keeps by_extension()'s order among equal keys. Descending order calls before with
  // its arguments swapped rather than negating it, so equal rows still compare as equal.
  if (column >= 0 && sort_ascending)
    std::stable_sort(ext_rows.begin(), ext_rows.end(), before);
  else if (column >= 0)
    std::stable_sort(ext_rows.begin(), ext_rows.end(),
                     [&](const CatalogueStats::Group& a, const CatalogueStats::Group& b) { return before(b, a); });
  fill_extensions();
}

void StatsWindow::fill_largest() {
  std::vector<FXIconItem*> rows;
  // Each row keeps its tree item as item data, which show_largest() reads back later.
  for (CustomFXTreeItem* item : stats.largest())
    rows.push_back(new FXIconItem(result_row_text(item), NULL, item->getOpenIcon(), item));
  largest->clearItems(FALSE);
  largest->append_rows(rows);
}

long StatsWindow::on_largest_doubleclick(FXObject*, FXSelector, void* ptr) {
  // A double-click passes the row index in ptr.
  show_largest(static_cast<FXint>(reinterpret_cast<FXival>(ptr)));
  return 1;
}

long StatsWindow::on_largest_key(FXObject*, FXSelector, void* ptr) {
  const FXEvent* ev = static_cast<const FXEvent*>(ptr);
  // Returning 0 for any other key lets the list go on with its own key handling.
  if (!ev || (ev->code != KEY_Return && ev->code != KEY_KP_Enter)) return 0;
  show_largest(largest->getCurrentItem());
  return 1;
}

void StatsWindow::show_largest(FXint row) {
  // Guards against the -1 current item of an empty list and against any out-of-range index.
  if (row < 0 || row >= largest->getNumItems()) return;
  // Rows without a tree item as data are ignored.
  if (CustomFXTreeItem* item = static_cast<CustomFXTreeItem*>(largest->getItemData(row))) view->show_entry(item);
}

//
// The charts
//

void StatsWindow::draw_charts() {
  std::vector<ChartBar> bars;
  // The bars follow by_extension()'s order, not the table's sort, and stop at CHART_EXTENSIONS
  // bars.
  for (const CatalogueStats::Group& g : stats.by_extension()) {
    if (bars.size() == CHART_EXTENSIONS) break;
    // file_kind() is given the name "x.<extension>" so that it classifies by the extension alone;
    // a missing extension maps straight to OTHER.
    const std::string name = "x." + g.extension;
    const FileKind kind = g.extension.empty() ? FileKind::OTHER : file_kind(name.c_str(), name.size());
    bars.push_back({extension_label(g.extension), g.bytes,
                    short_size(g.bytes) + " (" + percent_text(stats.share(g.bytes)) + ")", kind_colour(kind)});
  }
  show_chart(extension_chart, draw_bar_chart(bars, CHART_WIDTH));
  bars.clear();
  for (const CatalogueStats::Group& g : stats.by_year()) {
    FXString text;
    text.format(getstring(273), short_size(g.bytes).c_str(), grouped(g.files).text());
    bars.push_back({year_label(g.year), g.bytes, text.text(), YEAR_COLOUR});
  }
  show_chart(year_chart, draw_bar_chart(bars, CHART_WIDTH));
}

void StatsWindow::show_chart(FXImageView* chart, const RgbImage& picture) {
  FXImage* old = chart->getImage();
  FXImage* image = nullptr;
  // An empty picture leaves image null, which clears the view.
  if (picture.width() > 0 && picture.height() > 0) {
    // IMAGE_OWNED lets the image free its own pixel buffer, and IMAGE_KEEP keeps the client-side
    // pixels after create().
    image = new FXImage(getApp(), NULL, IMAGE_KEEP | IMAGE_OWNED, picture.width(), picture.height());
    // Copies width × height FXColor values; a 760 × 300 picture, for example, is 228000 pixels.
    std::memcpy(image->getData(), picture.pixels(),
                sizeof(FXColor) * static_cast<size_t>(picture.width()) * static_cast<size_t>(picture.height()));
    // The image is created here only when the view already exists; otherwise it is created
    // together with the view.
    if (chart->id()) image->create();
  }
  chart->setImage(image);
  // The old image is deleted only after the view points at the new one, so the view never holds a
  // freed image.
  delete old;
}
