/*
 * Maps format names to formats and formats to extensions, and writes a catalogue tree by walking
 * it with one of three visitors. The HTML page walks the tree twice, because its summary totals
 * are needed before the page is written. The file variant writes through CatalogueSave's raw
 * stream and lets finish() decide the outcome from whether every write succeeded.
 */
#include "exchange/catalogue_export.h"

#include "cat/CatOutput.h"
#include "catalogue/CatalogueSave.h"
#include "exchange/CatalogueVisitor.h"
#include "exchange/CsvExport.h"
#include "exchange/HtmlExport.h"
#include "exchange/NcduExport.h"
#include "vantis.h"
#include "widgets/CustomFXTreeList.h"

namespace {

// The totals of the page's summary line.
class Totals : public CatalogueVisitor {
 public:
  void enter_dir(const CustomFXTreeItem&, const vn_dir&) override { ++dirs; }
  void leave_dir() override {}
  void file(const CustomFXTreeItem&, const vn_file& f) override {
    ++files;
    // On overflow the total sticks at the largest value instead of wrapping.
    if (__builtin_add_overflow(bytes, f.size, &bytes)) bytes = ~FXulong(0);
  }

  FXulong dirs = 0;
  FXulong files = 0;
  FXulong bytes = 0;
};

// Whether the top level holds exactly one entry, a directory.
bool single_top_directory(CustomFXTreeList& tree) {
  int entries = 0;
  bool dir = false;
  // Items that are neither a directory nor a file are not counted.
  for (CustomFXTreeItem* item = tree.getFirstItem(); item; item = item->getNext()) {
    if (as_dir(item->getData())) {
      ++entries;
      dir = true;
    } else if (as_file(item->getData())) {
      ++entries;
    }
  }
  return entries == 1 && dir;
}

}  // namespace

bool export_format_named(const std::string& name, ExportFormat& format) {
  if (name == "csv")
    format = ExportFormat::csv;
  else if (name == "ncdu")
    format = ExportFormat::ncdu;
  else if (name == "html")
    format = ExportFormat::html;
  else
    return false;
  return true;
}

const char* export_extension(ExportFormat format) {
  switch (format) {
    case ExportFormat::csv: return ".csv";
    case ExportFormat::ncdu: return ".json";
    case ExportFormat::html: return ".html";
  }
  // Reached only for a value outside the listed formats.
  return "";
}

bool export_catalogue(CustomFXTreeList& tree, const BrandingTexts& texts, ExportFormat format, time_t now,
                      CatOutput& out) {
  switch (format) {
    case ExportFormat::csv: {
      CsvExport csv(out);
      walk_catalogue(tree, csv);
      break;
    }
    case ExportFormat::ncdu: {
      NcduExport ncdu(out, single_top_directory(tree), now);
      walk_catalogue(tree, ncdu);
      ncdu.finish();
      break;
    }
    case ExportFormat::html: {
      // A first walk counts directories, files and bytes, because HtmlExport takes them when it is
      // constructed.
      Totals totals;
      walk_catalogue(tree, totals);
      HtmlExport html(out, texts, totals.dirs, totals.files, totals.bytes, now);
      walk_catalogue(tree, html);
      html.finish();
      break;
    }
  }
  // The result reports whether out managed to write everything.
  return out.flush();
}

bool export_catalogue_file(CustomFXTreeList& tree, const BrandingTexts& texts, ExportFormat format, time_t now,
                           const FXString& path) {
  CatalogueSave save;
  if (!save.open(path, CatalogueSave::Stream::raw)) return false;
  bool written;
  {
    // The block ends out's life before save.finish() runs.
    CatOutput out(save.raw_fd());
    written = export_catalogue(tree, texts, format, now, out);
  }
  return save.finish(written);
}
