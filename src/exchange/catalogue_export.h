#ifndef VANTIS_CATALOGUE_EXPORT_H
#define VANTIS_CATALOGUE_EXPORT_H

// A catalogue written for other programs: a CSV table, a disk-usage tool's
// JSON export, a web page (CsvExport, NcduExport, HtmlExport).

#include <fx.h>

#include <ctime>
#include <string>

#include "branding.h"

class CatOutput;
class CustomFXTreeList;

enum class ExportFormat { csv, ncdu, html };

// The format called name: "csv", "ncdu" or "html". False for any other.
bool export_format_named(const std::string& name, ExportFormat& format);

// The usual file name extension of a format, with its dot.
const char* export_extension(ExportFormat format);

// Writes the catalogue of tree with its texts to out; now is the export's
// time. The tree is only read. False when out failed.
bool export_catalogue(CustomFXTreeList& tree, const BrandingTexts& texts, ExportFormat format, time_t now,
                      CatOutput& out);

// The same into the file path, written beside it and renamed over it only
// when complete: false, with path as it was, when that fails.
bool export_catalogue_file(CustomFXTreeList& tree, const BrandingTexts& texts, ExportFormat format, time_t now,
                           const FXString& path);

#endif
