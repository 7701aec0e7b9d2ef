/*
 * Writes the export as the catalogue is walked. The constructor writes the opening of the outer
 * array and the metadata; enter_dir opens an array that stays open until leave_dir writes its "]";
 * file writes one object; finish closes the wrapper and the outer array.
 */
#include "exchange/NcduExport.h"

#include "cat/CatOutput.h"
#include "exchange/export_text.h"
#include "vantis.h"

NcduExport::NcduExport(CatOutput& out, bool single_top, time_t now) : out(out), wrapped(!single_top) {
  line = "[1,2,{\"progname\":\"vantis\",\"progver\":\"" VANTIS_VERSION "\",\"timestamp\":";
  // A time before 1970 is written as 0.
  line += std::to_string(static_cast<long long>(now < 0 ? 0 : now));
  line += '}';
  if (wrapped) line += ",\n[{\"name\":\"/\"}";
  out.write(line);
}

void NcduExport::finish() {
  if (wrapped) out.put(']');
  out.write("]\n", 2);
}

bool NcduExport::going_on() const { return !out.failed(); }

void NcduExport::enter_dir(const CustomFXTreeItem&, const vn_dir& dir) {
  // The leading ",\n" is always valid, since the metadata object or a directory's own object comes
  // before every entry.
  line = ",\n[{\"name\":\"";
  append_json_text(line, dir.name.text(), dir.name.length());
  line += dir.unreadable ? "\",\"read_error\":true}" : "\"}";
  out.write(line);
}

void NcduExport::leave_dir() { out.put(']'); }

void NcduExport::file(const CustomFXTreeItem&, const vn_file& file) {
  line = ",\n{\"name\":\"";
  append_json_text(line, file.name.text(), file.name.length());
  line += "\",\"asize\":";
  const std::string size = std::to_string(static_cast<unsigned long long>(file.size));
  line += size;
  line += ",\"dsize\":";
  line += size;
  if (file.utc_mtime >= 0) {
    line += ",\"mtime\":";
    line += std::to_string(file.utc_mtime);
  }
  line += '}';
  out.write(line);
}
